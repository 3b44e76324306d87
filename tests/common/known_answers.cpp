// Reads the files of tests/data.
#include "tests/common/known_answers.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace test {
namespace {

using Words = std::vector<std::string>;

// Turns the text files of test data into records and converts between hexadecimal text and bytes.
// ReadLines splits lines into words, ReadSection cuts out one bracketed section, and
// ReadNamedValues or KnownAnswers gives its words field names. SBox needs no section and searches
// the lines by their first word.
constexpr std::string_view kDigits = "0123456789abcdef";

/// The words of each line that is neither empty nor a comment.
std::vector<Words> ReadLines(const std::string& theFile) {
    std::ifstream file(ULVAR_TEST_DATA_DIR "/" + theFile);
    if (!file) throw std::runtime_error("cannot open " + theFile);
    std::vector<Words> lines;
    for (std::string line; std::getline(file, line);) {
        std::istringstream stream(line);
        Words words(std::istream_iterator<std::string>(stream), {});
        // Only a first word that starts with # makes a comment; a # further along the line is
        // data.
        if (!words.empty() && !words[0].starts_with('#')) lines.push_back(std::move(words));
    }
    return lines;
}

/// The heading "[name] ..." and the lines below it, up to the next heading.
std::vector<Words> ReadSection(const std::string& theFile, const std::string& theName) {
    std::vector<Words> section;
    bool inside = false;
    for (const Words& line : ReadLines(theFile)) {
        // Just the first word is compared, which leaves the rest of the heading free for column
        // names. The heading itself is kept as element 0, and callers start their rows at 1.
        if (line[0].starts_with('[')) inside = line[0] == "[" + theName + "]";
        if (inside) section.push_back(line);
    }
    if (section.size() < 2) throw std::runtime_error(theFile + " has nothing under " + theName);
    return section;
}

std::string JoinFrom(const Words& theWords, size_t theFirst) {
    // Throws if the line has too few words, so a name without a value is not read as empty.
    std::string text = theWords.at(theFirst);
    for (size_t i = theFirst + 1; i < theWords.size(); ++i) text.append(" ").append(theWords[i]);
    return text;
}

/// The lines "name = value" of the section with that number.
Record ReadNamedValues(const std::string& theFile, const std::string& theKind, int theNumber) {
    const std::vector<Words> section = ReadSection(theFile, std::to_string(theNumber));
    Record record{.name = theKind + " " + std::to_string(theNumber), .fields = {}};
    // Word 0 is the name, word 1 the equals sign, and the value starts at word 2. If a name occurs
    // twice, the last value wins.
    for (size_t i = 1; i < section.size(); ++i) record.fields[section[i][0]] = JoinFrom(section[i], 2);
    return record;
}

}  // namespace

Bytes FromHex(std::string_view theText) {
    if (theText == "-") return {};
    std::string digits(theText);
    std::erase(digits, ' ');
    Bytes bytes((digits.size() + 1) / 2);
    // An odd count starts in the low half of the first byte: "abc" gets two bytes, begins at
    // nibble 1 and becomes 0a bc.
    size_t nibble = digits.size() % 2;
    for (const char digit : digits) {
        const size_t value = kDigits.find(static_cast<char>(std::tolower(digit)));
        if (value == std::string_view::npos) throw std::invalid_argument("not hexadecimal: " + digits);
        uint8_t& byte = bytes[nibble++ / 2];
        byte = static_cast<uint8_t>(byte << 4 | value);
    }
    return bytes;
}

std::string ToHex(std::span<const uint8_t> theBytes) {
    std::string text;
    for (const uint8_t byte : theBytes) text += {kDigits[byte >> 4], kDigits[byte & 15]};
    return text;
}

const std::string& Record::Text(const std::string& theField) const {
    const auto field = fields.find(theField);
    if (field == fields.end()) throw std::out_of_range(name + " has no field " + theField);
    return field->second;
}

std::vector<Record> KnownAnswers(const std::string& theKind) {
    const std::vector<Words> section = ReadSection("known-answers.txt", theKind);
    const Words& heading = section[0];
    std::vector<Record> cases;
    for (size_t i = 1; i < section.size(); ++i) {
        Record& record = cases.emplace_back();
        record.name = theKind + " case " + std::to_string(i);
        for (size_t column = 1; column < heading.size(); ++column) {
            // The heading's word 0 is the section name, so column 1 belongs to word 0 of the row.
            // A row shorter than the heading throws; surplus words are ignored.
            record.fields[heading[column]] = section[i].at(column - 1);
        }
    }
    return cases;
}

Record Curve(int theDegree) {
    return ReadNamedValues("curves.txt", "curve", theDegree);
}

Record RsaKey(int theBits) {
    return ReadNamedValues("rsa-keys.txt", "RSA key", theBits);
}

Bytes SBox(int theNumber) {
    for (const Words& line : ReadLines("sboxes.txt")) {
        if (line[0] == std::to_string(theNumber)) return FromHex(JoinFrom(line, 1));
    }
    throw std::out_of_range("no S-box " + std::to_string(theNumber));
}

}  // namespace test
