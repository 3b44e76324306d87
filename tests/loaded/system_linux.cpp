// The dynamic loader and the ELF tables of a loaded library.
#include <dlfcn.h>
#include <link.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <span>
#include <vector>

#include "tests/loaded/redirection.h"

namespace test::system {
namespace {

/// A library's file, for the section headers that the loader does not map.
class Image {
public:
    explicit Image(Library theLibrary) {
        dlinfo(theLibrary, RTLD_DI_LINKMAP, &map_);
        bytes_.resize(std::filesystem::file_size(map_->l_name));
        std::ifstream(map_->l_name, std::ios::binary).read(bytes_.data(), std::ssize(bytes_));
    }

    /// The entries of all sections of that type.
    template <class Entry>
    std::vector<Entry> Read(Elf64_Word theType) const {
        std::vector<Entry> entries;
        for (const Elf64_Shdr& section : Sections()) {
            if (section.sh_type != theType) continue;
            const Entry* first = At<Entry>(section.sh_offset);
            entries.insert(entries.end(), first, first + section.sh_size / sizeof(Entry));
        }
        return entries;
    }

    std::string NameOf(const Elf64_Sym& theSymbol) const {
        const auto symbols = std::ranges::find(Sections(), Elf64_Word{SHT_DYNSYM}, &Elf64_Shdr::sh_type);
        return At<char>(Sections()[symbols->sh_link].sh_offset + theSymbol.st_name);
    }

    uintptr_t GetBase() const { return map_->l_addr; }

private:
    template <class T>
    const T* At(size_t theOffset) const {
        return reinterpret_cast<const T*>(&bytes_[theOffset]);
    }

    std::span<const Elf64_Shdr> Sections() const {
        return {At<Elf64_Shdr>(At<Elf64_Ehdr>(0)->e_shoff), At<Elf64_Ehdr>(0)->e_shnum};
    }

    link_map* map_ = nullptr;
    std::vector<char> bytes_;
};

template <int kNumber>
constexpr auto kRedirect = Redirection<kNumber, malloc_usable_size>::To;

}  // namespace

Library Load(const std::filesystem::path& thePath) {
    return dlopen(thePath.c_str(), RTLD_NOW | RTLD_GLOBAL);
}

void Unload(Library theLibrary) {
    dlclose(theLibrary);
}

bool IsLoaded(const std::filesystem::path& thePath) {
    const Library library = dlopen(thePath.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (library != nullptr) Unload(library);
    return library != nullptr;
}

void* FindExport(Library theLibrary, const char* theName) {
    return dlsym(theLibrary, theName);
}

std::set<std::string> ListExports(Library theLibrary) {
    const Image image(theLibrary);
    std::set<std::string> names;
    for (const Elf64_Sym& symbol : image.Read<Elf64_Sym>(SHT_DYNSYM)) {
        if (symbol.st_shndx != SHN_UNDEF) names.insert(image.NameOf(symbol));
    }
    return names;
}

void WatchReleasedBlocks(Library theLibrary, BlockWatcher theWatcher) {
    // The last four are the forms of operator delete.
    const std::map<std::string, Releaser (*)(Releaser, BlockWatcher)> redirections = {
        {"free", kRedirect<0>},    {"realloc", kRedirect<1>}, {"_ZdlPv", kRedirect<2>},
        {"_ZdlPvm", kRedirect<3>}, {"_ZdaPv", kRedirect<4>},  {"_ZdaPvm", kRedirect<5>}};
    const Image image(theLibrary);
    const std::vector<Elf64_Sym> symbols = image.Read<Elf64_Sym>(SHT_DYNSYM);
    for (const Elf64_Rela& relocation : image.Read<Elf64_Rela>(SHT_RELA)) {
        const auto found = redirections.find(image.NameOf(symbols[ELF64_R_SYM(relocation.r_info)]));
        if (found == redirections.end()) continue;
        const uintptr_t address = image.GetBase() + relocation.r_offset;
        mprotect(reinterpret_cast<void*>(address - address % getpagesize()), 1, PROT_READ | PROT_WRITE);
        Releaser& import = *reinterpret_cast<Releaser*>(address);
        import = found->second(import, theWatcher);
    }
}

size_t CountHeapBytes() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

}  // namespace test::system
