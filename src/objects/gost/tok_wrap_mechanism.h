// CKM_GOST28147_WRAP: one GOST key under another. Only the value travels, neither the S-box nor any attribute.
#pragma once

#include "objects/gost/generic_mechanisms.h"

namespace orb {

/// Keeps nothing between calls.
class TokUAGostWrapMechanism final : public ulpk::Cloneable<TokUAGostWrapMechanism, ulpk::TokUAGostWrapMechanism> {
public:
    bool WrapKey(ulpk::SessionFrame& theSession, const ulpk::MechanismArg& theMechanism,
                 const ulpk::KeyPtr& theWrappingKey, const ulpk::KeyPtr& theKey, ulpk::Output theOutput) override;
    ulpk::KeyPtr UnwrapKey(ulpk::SessionFrame& theSession, const ulpk::MechanismArg& theMechanism,
                           const ulpk::KeyPtr& theUnwrappingKey, pel::ByteView theWrapped,
                           ulpk::AttributeTemplate& theTemplate) override;
};

}  // namespace orb
