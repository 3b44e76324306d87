// How a call was refused, for the layers whose exception texts never reach a host.
#pragma once

#include <string>
#include <utility>

#include "cryptoki/exception.h"

namespace test {

using Refusal = std::pair<CK_RV, std::string>;

/// The code and text of the ulpk::Exception that the call throws, or CKR_OK.
template <typename Call>
Refusal RefusalOf(Call theCall) {
    try {
        theCall();
    } catch (const ulpk::Exception& exception) {
        return {exception.GetCode(), exception.what()};
    }
    return {CKR_OK, ""};
}

}  // namespace test
