// The steps that key generation and key derivation share to make a GOST key from the host's template.
#pragma once

#include <initializer_list>

#include "framework/mechanism/tok_mechanism.h"

namespace orb {

/// The template may ask for nothing but a GOST key, and may not hold what the mechanism itself supplies.
void CheckNewKeyTemplate(const ulpk::AttributeTemplate& theTemplate,
                         std::initializer_list<CK_ATTRIBUTE_TYPE> theSupplied);

/// Adds the class and key type of a GOST key, where they are missing, and the value, which is not copied.
void CompleteKeyTemplate(ulpk::AttributeTemplate& theTemplate, pel::ByteView theValue);

/// Gives an empty key the template's attributes and the value, and notes how and when it was made.
void CreateLocalKey(ulpk::TokSecretKey& theKey, const ulpk::TokMechanism& theMaker,
                    ulpk::AttributeTemplate& theTemplate, pel::ByteView theValue);

}  // namespace orb
