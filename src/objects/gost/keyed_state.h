// The state of a running operation with a GOST key.
#pragma once

#include <optional>

#include "objects/gost/tok_secret_key.h"
#include "orbcrypt/dke.h"
#include "orbcrypt/words.h"

namespace orb {

/// A key's expanded S-box, and a Context that is made from the key. The operation goes on with these whatever becomes
/// of the key object, and needs no lock. Both are wiped by Reset and by the destructor.
template <class Context>
class KeyedState {
public:
    /// theInit gets a zeroed context, the key's value and the expanded S-box.
    template <class Init>
    void Start(const ulpk::KeyPtr& theKey, Init theInit) {
        GostKeyPtr key = ulpk::CastKey<TokUAGostSecretKey>(theKey);
        const TokUAGostSecretKey::Material material = key->GetMaterial();
        Secrets& secrets = secrets_.emplace();
        ExpandDke(material.dke, secrets.sbox);
        theInit(secrets.context, pel::ByteView(material.keyValue), secrets.sbox);
        key_ = std::move(key);
    }

    Context& GetContext() {
        if (!key_ || !secrets_) throw ulpk::Exception(CKR_GENERAL_ERROR, "secretKey is null");
        return secrets_->context;
    }

    void Reset() {
        key_.reset();
        secrets_.reset();
    }

private:
    struct Secrets {
        KExt sbox;
        Context context;
    };

    GostKeyPtr key_;
    std::optional<Scratch<Secrets>> secrets_;
};

}  // namespace orb
