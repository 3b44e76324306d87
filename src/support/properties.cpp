// The line format and the typed getters.
#include "support/properties.h"

#include <algorithm>
#include <boost/algorithm/string/replace.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <boost/tokenizer.hpp>

#include "support/exception.h"

namespace qor {
namespace {

// Stands for an escaped # while the comment is being looked for.
constexpr char kEscapedMark = '\r';

// Not the locale's idea of white space, which is the host's to choose.
std::string Trim(const std::string& theText, std::string_view theCharacters = " \t\n\v\f\r") {
    return boost::trim_copy_if(theText,
                               [=](char character) { return theCharacters.find(character) != std::string_view::npos; });
}

// Turns each mark back into one #, which is how ## in a line ends up as a single # in a key, value
// or comment.
std::string Unescape(std::string theText) {
    std::ranges::replace(theText, kEscapedMark, '#');
    return theText;
}

}  // namespace

// Sets the flag even when there was nothing to clear. LoadFromData comes through here, so loaded
// settings count as modified until SetModified(false).
void Properties::Clear() {
    entries_.clear();
    modified_ = true;
}

void Properties::AddProperty(std::shared_ptr<Property> theProperty) {
    // The map copies the key before the pointer is moved from. Of two lines a=1 and a=2, the later
    // wins.
    std::shared_ptr<Property>& entry = entries_[theProperty->key];
    entry = std::move(theProperty);
}

bool Properties::AddLine(const std::string& theLine, uint64_t theNumber) {
    auto property = std::make_shared<Property>();
    property->line = theNumber;

    // "a = b##c # note" becomes "a = b\rc # note", so the search finds only the lone #. That gives
    // key "a", value "b#c" and comment " note", its space kept.
    const std::string line = boost::replace_all_copy(Trim(theLine, "\r\n"), "##", std::string(1, kEscapedMark));
    const size_t mark = line.find('#');
    if (mark != std::string::npos) property->comment = Unescape(line.substr(mark + 1));

    // Unescaping must precede trimming: the mark is itself a carriage return, which Trim strips,
    // so a value ending in ## would lose its #.
    const std::string setting = Trim(Unescape(line.substr(0, mark)));
    if (setting.empty()) {
        property->key = '\n' + std::to_string(theNumber);
        property->value = theLine;
    } else {
        const size_t equals = setting.find('=');
        // The first = divides, so "a=b=c" has the value "b=c". "a=" is valid with an empty value,
        // while "=b" and a bare "a" are malformed.
        if (equals == std::string::npos || equals == 0) return false;
        property->key = Trim(setting.substr(0, equals));
        property->value = Trim(setting.substr(equals + 1));
    }
    AddProperty(std::move(property));
    return true;
}

void Properties::LoadFromData(std::string_view theText) {
    std::string text(theText);
    // A carriage return in the input would otherwise be read as an escaped #.
    std::erase(text, '\r');
    Clear();

    uint64_t number = 0;
    for (const std::string& line :
         boost::tokenizer<boost::char_separator<char>>(text, boost::char_separator<char>("\n"))) {
        if (AddLine(line, ++number)) continue;
        throw Exception("Properties: wrong data in config data  in line " + std::to_string(number));
    }
}

std::string Properties::GetString(std::string_view theKey) const {
    const auto found = entries_.find(theKey);
    return found != entries_.end() && found->second->IsSetting() ? found->second->value : std::string();
}

bool Properties::GetBool(std::string_view theKey, bool theDefault) const {
    const std::string value = GetString(theKey);
    if (value.empty()) return theDefault;
    // Spelling is exact: "True" matches neither list and throws.
    if (value == "TRUE" || value == "true" || value == "1" || value == "yes") return true;
    if (value == "FALSE" || value == "false" || value == "0" || value == "no") return false;
    throw Exception("Bad value for boolean option \"" + value + '"');
}

}  // namespace qor
