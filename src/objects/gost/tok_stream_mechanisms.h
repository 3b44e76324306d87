// CKM_GOST28147_CNT and CKM_GOST28147_CFB: messages of any length, under an IV.
#pragma once

#include "objects/gost/gost_cipher.h"
#include "objects/gost/held_bytes.h"
#include "objects/gost/keyed_state.h"
#include "orbcrypt/g28147_cfb.h"
#include "orbcrypt/g28147_ofb.h"

namespace orb {

/// An update gives out whole blocks only; the final call gives the rest. Mode is the context of the cipher's mode.
template <class Generic, class Mode>
class GostStreamCipher : public GostCipher<Generic> {
public:
    void Reset() override;
    void SetParameter(const ulpk::MechanismArg& theMechanism) override;
    void ClearParameter() override { iv_ = {}; }
    pel::ByteView GetIv() const override { return iv_; }
    void SetIv(pel::ByteView theIv) override;

    bool Encrypt(ulpk::SessionFrame&, pel::ByteView theInput, ulpk::Output theOutput) override;
    bool EncryptUpdate(ulpk::SessionFrame&, pel::ByteView theInput, ulpk::Output theOutput) override;
    bool EncryptFinal(ulpk::SessionFrame&, ulpk::Output theOutput) override;

private:
    struct Stream {
        Mode mode;
        HeldBytes held;
    };

    void Start(GostDirection theDirection, const ulpk::MechanismArg& theMechanism, const ulpk::KeyPtr& theKey) override;

    std::array<uint8_t, kGostIvSize> iv_{};
    KeyedState<Stream> state_;
};

extern template class GostStreamCipher<ulpk::TokUAGostCntMechanism, G28147OfbCtx>;
extern template class GostStreamCipher<ulpk::TokUAGostCfbMechanism, G28147CfbCtx>;

class TokUAGostCntMechanism final
    : public ulpk::Cloneable<TokUAGostCntMechanism, GostStreamCipher<ulpk::TokUAGostCntMechanism, G28147OfbCtx>> {};

class TokUAGostCfbMechanism final
    : public ulpk::Cloneable<TokUAGostCfbMechanism, GostStreamCipher<ulpk::TokUAGostCfbMechanism, G28147CfbCtx>> {};

}  // namespace orb
