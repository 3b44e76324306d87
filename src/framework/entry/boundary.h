// The module's one boundary. Every exported function passes through it, and no exception gets past it.
#pragma once

#include "framework/library/library.h"
#include "framework/library/mutex_cryptoki_factory.h"

namespace ulpk::entry {

/// The process has begun to unload the module.
bool IsModuleUnloading();

/// The return value for the exception that is being handled.
CK_RV MapCurrentException() noexcept;

template <class Body>
CK_RV Guarded(Body theBody) noexcept {
    CK_RV result = CKR_OK;
    try {
        result = theBody();
    } catch (...) {
        result = MapCurrentException();
    }
    result = LossCheck::TakeAnswer(result);
    return KeepFirstError(MutexCryptokiFactory::TakeUnlockFailure(), result);
}

template <class Operation, class... Arguments>
CK_RV Call(Operation theOperation, Arguments... theArguments) noexcept {
    return Guarded([&] {
        const Library::Use use;
        return (Library::Instance().*theOperation)(theArguments...);
    });
}

/// For the functions that hosts still call from their own clean-up code, after the module's has run.
template <class Operation, class... Arguments>
CK_RV CallUnlessUnloading(CK_RV theAnswerWhileUnloading, Operation theOperation, Arguments... theArguments) noexcept {
    return IsModuleUnloading() ? theAnswerWhileUnloading : Call(theOperation, theArguments...);
}

}  // namespace ulpk::entry
