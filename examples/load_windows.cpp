// Loading a module on Windows.
#include <windows.h>

#include <system_error>

#include "load.h"

void* LoadFunction(const char* theLibrary, const char* theName) {
    const HMODULE library = LoadLibraryA(theLibrary);
    // A failed load skips GetProcAddress, so the last error read below belongs to whichever of the
    // two calls returned null.
    const FARPROC function = library != nullptr ? GetProcAddress(library, theName) : nullptr;
    if (function == nullptr) throw std::system_error(GetLastError(), std::system_category(), theLibrary);
    return reinterpret_cast<void*>(function);
}
