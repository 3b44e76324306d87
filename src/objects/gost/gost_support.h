// Not every token accepts GOST objects.
#pragma once

#include "token/token.h"

namespace orb {

inline void RequireGostSupport(Token& theToken) {
    ulpk::Require(theToken.GetStorage().IsDHSupportedM(), CKR_ATTRIBUTE_VALUE_INVALID,
                  "GOST-89 not supported by token");
}

}  // namespace orb
