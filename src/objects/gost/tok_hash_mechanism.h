// CKM_GOST34311: the GOST 34.311-95 digest, with the S-box and start vector that its parameter chooses.
#pragma once

#include "objects/gost/generic_mechanisms.h"
#include "orbcrypt/dke.h"
#include "orbcrypt/words.h"

namespace orb {

class TokUAGostHashMechanism final : public ulpk::Cloneable<TokUAGostHashMechanism, ulpk::TokUAGostHashMechanism> {
public:
    /// Keeps the S-box and the start vector.
    void Reset() override { state_ = {}; }
    /// The parameter is a BER Gost34311Params.
    void SetParameter(const ulpk::MechanismArg& theMechanism) override;
    void ClearParameter() override;
    pel::ByteView GetDke() const override { return dke_; }
    void SetDke(pel::ByteView theDke) override { dke_ = StripDkeHeader(theDke); }
    pel::ByteView GetStartVector() const override { return startVector_; }
    void SetStartVector(pel::ByteView theStartVector) override { startVector_ = theStartVector; }

    void DigestInit(ulpk::SessionFrame&, const ulpk::MechanismArg& theMechanism) override;
    bool Digest(ulpk::SessionFrame&, pel::ByteView theData, ulpk::Output theOutput) override;
    void DigestUpdate(ulpk::SessionFrame&, pel::ByteView theData) override;
    bool DigestFinal(ulpk::SessionFrame& theSession, ulpk::Output theOutput) override {
        return Digest(theSession, {}, theOutput);
    }

private:
    struct State {
        KExt sbox;
        G34311Ctx context;
    };

    pel::BufferDynamic startVector_;
    pel::BufferDynamic dke_;
    Scratch<State> state_{};
};

}  // namespace orb
