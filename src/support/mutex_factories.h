// The two kinds of mutex that the module has by itself. Install makes one the process-wide factory's.
#pragma once

#include "support/mutex.h"

namespace qor {

/// Mutexes that do nothing, for an application that calls from one thread.
class MutexNullFactory {
public:
    static void Install() { MutexFactory::Instance().SetCreator(&Create); }
    static std::unique_ptr<MutexIntf> Create();

private:
    class NullMutex;
};

/// The system's recursive mutexes. Making one needs the mowa::Runtime.
class MutexAprFactory {
public:
    static void Install() { MutexFactory::Instance().SetCreator(&CreateMutex); }
    static std::unique_ptr<MutexIntf> CreateMutex();

private:
    class AprMutex;
};

}  // namespace qor
