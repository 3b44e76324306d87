// Reading and writing the configuration file.
#include "support/file_config.h"

#include <algorithm>
#include <array>
#include <boost/algorithm/string/replace.hpp>
#include <cstdio>
#include <vector>

#include "support/exception.h"

namespace qor {
namespace {

// A longer line is read as several.
constexpr int kLineBufferSize = 4095;

struct FileCloser {
    void operator()(std::FILE* theFile) const { std::fclose(theFile); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File Open(const std::string& thePath, const char* theMode) {
    File file(std::fopen(thePath.c_str(), theMode));
    if (!file) throw Exception("FileConfig: unable to open config file " + thePath);
    return file;
}

std::string FormatLine(const Properties::Property& theProperty) {
    std::string line;
    // A # in the key or value is doubled to keep it apart from the one that starts a comment: key
    // a, value b#c and comment note give a=b##c #note.
    if (theProperty.IsSetting()) line = boost::replace_all_copy(theProperty.key + '=' + theProperty.value, "#", "##");
    // A comment of a lone newline adds nothing, so without a setting the result is a blank line.
    if (!theProperty.comment.empty() && theProperty.comment != "\n") {
        line += (line.empty() ? "#" : " #") + theProperty.comment;
    }
    return line + '\n';
}

}  // namespace

FileConfig::FileConfig(std::string thePath) : path_(std::move(thePath)) {
    Load();
}

FileConfig::~FileConfig() {
    if (!IsModified() || path_.empty()) return;
    try {
        Save();
    } catch (const std::exception&) {
        // Nobody is left to tell, and an exception out of a destructor would end the host.
    }
}

void FileConfig::Load() {
    try {
        LoadFile(path_);
    } catch (...) {
        SetModified(false);  // Or the destructor would write the half that was read over the whole file.
        throw;
    }
    SetModified(false);
}

// Clears the entries, then adds the lines of the given file. path_ does not change, so Save still
// writes to the file named at construction.
void FileConfig::LoadFile(const std::string& thePath) {
    Clear();
    const File file = Open(thePath, "r");
    std::array<char, kLineBufferSize> line{};
    for (uint64_t number = 1; std::fgets(line.data(), kLineBufferSize, file.get()) != nullptr; ++number) {
        if (AddLine(line.data(), number)) continue;
        throw Exception("FileConfig: wrong data in config file " + thePath + " in line " + std::to_string(number));
    }
    // fgets returns null both at the end and on an error; ferror tells them apart.
    if (std::ferror(file.get()) != 0) throw Exception("FileConfig: error reading config file " + thePath);
}

void FileConfig::Save() const {
    std::vector<const Property*> lines;
    for (const auto& [key, property] : GetEntries()) lines.push_back(property.get());
    std::ranges::sort(lines, {}, &Property::line);
    std::string text;
    for (const Property* line : lines) text += FormatLine(*line);

    // Mode w empties the file at once, so the whole text is built beforehand, and a failure up to
    // then leaves the old file as it was.
    const File file = Open(path_, "w");
    // The flush brings out write errors that the closer, which ignores the result of fclose, would
    // lose.
    if (std::fputs(text.c_str(), file.get()) < 0 || std::fflush(file.get()) != 0) {
        throw Exception("FileConfig: error writing config file " + path_);
    }
}

}  // namespace qor
