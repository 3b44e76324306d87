// The files of tests/data, and hexadecimal text. Whatever is missing or malformed throws, so that no test can pass
// by looping over nothing.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace test {

using Bytes = std::vector<uint8_t>;

/// Spaces are ignored, "-" is no bytes, and an odd number of digits is read as if a zero led them.
Bytes FromHex(std::string_view theText);
std::string ToHex(std::span<const uint8_t> theBytes);

/// One known answer or one curve, with its fields under the names that its file gives them.
struct Record {
    std::string name;  ///< For SCOPED_TRACE.
    std::map<std::string, std::string> fields;

    const std::string& Text(const std::string& theField) const;
    Bytes Hex(const std::string& theField) const { return FromHex(Text(theField)); }
    int Number(const std::string& theField) const { return std::stoi(Text(theField)); }
};

/// The cases of one kind in known-answers.txt: ecb, cnt, cfb, mac, hash, wrap, sign or agree.
std::vector<Record> KnownAnswers(const std::string& theKind);
/// The curve of that degree in curves.txt.
Record Curve(int theDegree);
/// The key of that size in rsa-keys.txt, with its results.
Record RsaKey(int theBits);
/// The 64 bytes of S-box No. 1 to 10 in sboxes.txt.
Bytes SBox(int theNumber);

}  // namespace test
