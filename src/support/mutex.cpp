// The process-wide mutex factory. Its creator changes only inside C_Initialize and C_Finalize, so it needs no lock.
#include "support/mutex.h"

#include "support/exception.h"

namespace qor {
namespace {

constinit MutexFactory gFactory;

}  // namespace

MutexFactory& MutexFactory::Instance() {
    return gFactory;
}

void MutexFactory::Destroy() {
    gFactory = MutexFactory();
}

std::unique_ptr<MutexIntf> MutexFactory::CreateMutex() const {
    if (creator_ == nullptr) throw Exception("MutexFactory: no creator is installed");
    return creator_();
}

}  // namespace qor
