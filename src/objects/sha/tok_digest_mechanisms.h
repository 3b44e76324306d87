// CKM_SHA_1 and CKM_SHA256: two names over one digest mechanism.
#pragma once

#include "objects/sha/generic_mechanisms.h"
#include "objects/sha/sha_hasher.h"

namespace orb {

// Implements the digest operation over one hasher per mechanism object. DigestInit starts the
// hash, DigestUpdate feeds it, and Digest or DigestFinal ends it. Generic supplies the mechanism
// number and flags, while the constructor argument chooses the algorithm.
template <class Generic>
class ShaMechanism : public Generic {
public:
    void Reset() override { hasher_.Clear(); }

    void DigestInit(ulpk::SessionFrame&, const ulpk::MechanismArg& theMechanism) override {
        // Comes first, so that an exception over the parameter leaves the hasher unstarted.
        this->SetNoParameter(theMechanism);
        hasher_.Init();
    }
    /// Hashes nothing unless the result fits, so the host can ask again.
    bool Digest(ulpk::SessionFrame&, pel::ByteView theInput, ulpk::Output theOutput) override {
        return theOutput.Fill(hasher_.GetSize(), [&](pel::MutableByteView hash) { hasher_.Finish(theInput, hash); });
    }
    void DigestUpdate(ulpk::SessionFrame&, pel::ByteView theInput) override { hasher_.Update(theInput); }
    bool DigestFinal(ulpk::SessionFrame& theSession, ulpk::Output theOutput) override {
        // No data is left to add: the earlier parts are already in hasher_.
        return Digest(theSession, {}, theOutput);
    }

protected:
    explicit ShaMechanism(const ShaAlgorithm& theAlgorithm) : hasher_(theAlgorithm) {}

private:
    ShaHasher hasher_;
};

// The base needs its ulpk qualifier, since the plain name here means the class being defined.
class TokSha1Mechanism final : public ulpk::Cloneable<TokSha1Mechanism, ShaMechanism<ulpk::TokSha1Mechanism>> {
public:
    TokSha1Mechanism() : Cloneable(kSha1) {}
};

class TokSha256Mechanism final : public ulpk::Cloneable<TokSha256Mechanism, ShaMechanism<ulpk::TokSha256Mechanism>> {
public:
    TokSha256Mechanism() : Cloneable(kSha256) {}
};

}  // namespace orb
