// Two ways to run a step whose failure must not stop what follows.
#pragma once

#include "cryptoki/exception.h"

namespace ulpk {

/// Swallows a ulpk::Exception and returns its code.
template <class Step>
CK_RV Attempt(Step theStep) {
    try {
        theStep();
        return CKR_OK;
    } catch (const Exception& error) {
        return error.GetCode();
    }
}

/// Swallows everything. For destructors, where an exception would end the host.
template <class Step>
void BestEffort(Step theStep) noexcept {
    try {
        theStep();
    } catch (...) {
        // There is nobody left to tell.
    }
}

}  // namespace ulpk
