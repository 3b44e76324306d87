// Loading a module on Linux.
#include <dlfcn.h>

#include <stdexcept>

#include "load.h"

void* LoadFunction(const char* theLibrary, const char* theName) {
    void* library = dlopen(theLibrary, RTLD_NOW);
    // Each call returns null on failure, and dlerror describes the latest one, so one check covers
    // both.
    void* function = library != nullptr ? dlsym(library, theName) : nullptr;
    if (function == nullptr) throw std::runtime_error(dlerror());
    return function;
}
