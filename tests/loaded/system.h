// The system's loader and heap, as far as the tests of the built module need them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace test::system {

using Library = void*;

/// Its names are offered to all that is loaded later, where the system knows such a thing. Null on failure.
Library Load(const std::filesystem::path& thePath);
void Unload(Library theLibrary);
bool IsLoaded(const std::filesystem::path& thePath);
void* FindExport(Library theLibrary, const char* theName);
std::set<std::string> ListExports(Library theLibrary);

/// The watcher sees each block that the library frees or reallocates, just before it does, until it is unloaded.
using BlockWatcher = void (*)(std::string_view theBlock);
void WatchReleasedBlocks(Library theLibrary, BlockWatcher theWatcher);
/// Of the whole process. It stands still under the sanitizers, which have their own heap and leak check.
size_t CountHeapBytes();

}  // namespace test::system
