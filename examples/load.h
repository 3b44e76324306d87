// The one step of a PKCS#11 host that differs between Linux and Windows.
#pragma once

/// Loads a library for the rest of the program's life and returns one of its functions, or throws.
void* LoadFunction(const char* theLibrary, const char* theName);
