// The Windows loader and the PE tables of a loaded library.
#include <malloc.h>
#include <windows.h>

#include <span>

#include "tests/loaded/redirection.h"

namespace test::system {
namespace {

template <class T>
T* At(Library theLibrary, size_t theOffset) {
    return reinterpret_cast<T*>(static_cast<char*>(theLibrary) + theOffset);
}

template <class T>
T* Directory(Library theLibrary, int theIndex) {
    const auto* headers = At<IMAGE_NT_HEADERS>(theLibrary, At<IMAGE_DOS_HEADER>(theLibrary, 0)->e_lfanew);
    return At<T>(theLibrary, headers->OptionalHeader.DataDirectory[theIndex].VirtualAddress);
}

size_t SizeOfBlock(void* theBlock) {
    return _msize(theBlock);
}

template <int kNumber>
void Redirect(Releaser& theImport, BlockWatcher theWatcher) {
    DWORD protection = 0;
    VirtualProtect(&theImport, sizeof theImport, PAGE_READWRITE, &protection);
    theImport = Redirection<kNumber, SizeOfBlock>::To(theImport, theWatcher);
}

}  // namespace

Library Load(const std::filesystem::path& thePath) {
    return LoadLibraryW(std::filesystem::absolute(thePath).make_preferred().c_str());
}

void Unload(Library theLibrary) {
    FreeLibrary(static_cast<HMODULE>(theLibrary));
}

bool IsLoaded(const std::filesystem::path& thePath) {
    return GetModuleHandleW(std::filesystem::absolute(thePath).make_preferred().c_str()) != nullptr;
}

void* FindExport(Library theLibrary, const char* theName) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(theLibrary), theName));
}

std::set<std::string> ListExports(Library theLibrary) {
    const auto* exports = Directory<IMAGE_EXPORT_DIRECTORY>(theLibrary, IMAGE_DIRECTORY_ENTRY_EXPORT);
    std::set<std::string> names;
    for (const DWORD name : std::span(At<DWORD>(theLibrary, exports->AddressOfNames), exports->NumberOfNames))
        names.insert(At<char>(theLibrary, name));
    return names;
}

// The module's operator delete is linked in, and ends in free as well.
void WatchReleasedBlocks(Library theLibrary, BlockWatcher theWatcher) {
    for (auto* dll = Directory<IMAGE_IMPORT_DESCRIPTOR>(theLibrary, IMAGE_DIRECTORY_ENTRY_IMPORT); dll->Name != 0;
         ++dll) {
        auto* import = At<Releaser>(theLibrary, dll->FirstThunk);
        for (auto* entry = At<ULONGLONG>(theLibrary, dll->OriginalFirstThunk); *entry != 0; ++entry, ++import) {
            if (IMAGE_SNAP_BY_ORDINAL(*entry)) continue;
            const std::string_view name = At<char>(theLibrary, *entry + offsetof(IMAGE_IMPORT_BY_NAME, Name));
            if (name == "free") Redirect<0>(*import, theWatcher);
            if (name == "realloc") Redirect<1>(*import, theWatcher);
        }
    }
}

size_t CountHeapBytes() {
    size_t total = 0;
    for (_HEAPINFO block{}; _heapwalk(&block) == _HEAPOK;) total += block._useflag == _USEDENTRY ? block._size : 0;
    return total;
}

}  // namespace test::system
