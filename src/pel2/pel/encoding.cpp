// Hexadecimal, base64 and wide text.
#include "pel2/pel/encoding.h"

#include <charconv>
#include <limits>
#include <new>
#include <optional>

#include "pel2/pel/buffer_shifting.h"
#include "pel2/pel/error_codes.h"
#include "platform/text.h"

namespace pel {
namespace {

constexpr std::string_view kHexWhiteSpace = " \r\t\n";
constexpr std::string_view kBase64WhiteSpace = " \r\n";

using Quantum = std::array<uint8_t, 4>;

// Drops white space from the front, but never the last theKept characters.
void SkipWhiteSpace(std::string_view& theText, std::string_view theWhiteSpace, size_t theKept) {
    while (theText.size() > theKept && theWhiteSpace.find(theText.front()) != std::string_view::npos) {
        theText.remove_prefix(1);
    }
}

size_t Capacity(size_t theSize, const uint8_t* theOutput) {
    return theOutput == nullptr ? std::numeric_limits<size_t>::max() : theSize;
}

// Leaves theQuantum empty when the text ends before a fourth character.
uint32_t ReadQuantum(std::string_view& theText, std::optional<Quantum>& theQuantum) {
    Quantum values{};
    for (size_t i = 0; i < values.size(); ++i) {
        SkipWhiteSpace(theText, kBase64WhiteSpace, 1);
        values[i] = Base64CharValue(theText.front());
        theText.remove_prefix(1);
        if (theText.empty() && i + 1 < values.size()) return kSuccess;
        if (values[i] == kBase64Invalid || (values[i] == kBase64Pad && i < 2)) return kErrorInvalidData;
    }
    if (values[2] == kBase64Pad && values[3] != kBase64Pad) return kErrorInvalidData;
    theQuantum = values;
    return kSuccess;
}

uint32_t WriteQuantum(const Quantum& theValues, BufferShifting& theOutput) {
    for (size_t i = 1; i < theValues.size() && theValues[i] != kBase64Pad; ++i) {
        const auto byte = static_cast<uint8_t>(theValues[i - 1] << (2 * i) | theValues[i] >> (6 - 2 * i));
        if (const uint32_t code = theOutput.WriteUInt8(byte)) return code;
    }
    return kSuccess;
}

}  // namespace

uint32_t DecodeHex(const char* theText, size_t& theSize, uint8_t* theOutput) {
    std::string_view text = theText;
    if (text.size() < 2) return kErrorInvalidData;

    const size_t capacity = Capacity(theSize, theOutput);
    BufferShifting output(capacity, theOutput);
    for (SkipWhiteSpace(text, kHexWhiteSpace, 0); !text.empty(); SkipWhiteSpace(text, kHexWhiteSpace, 0)) {
        if (text.size() < 2) return kErrorInvalidData;
        uint8_t byte = 0;
        const char* pairEnd = text.data() + 2;
        if (std::from_chars(text.data(), pairEnd, byte, 16).ptr != pairEnd) return kErrorInvalidData;
        if (output.WriteUInt8(byte) != kSuccess) return kErrorInvalidData;
        text.remove_prefix(2);
    }
    theSize = capacity - output.size();
    return kSuccess;
}

uint32_t DecodeBase64(const char* theText, size_t theLength, size_t& theSize, uint8_t* theOutput) {
    const size_t capacity = Capacity(theSize, theOutput);
    BufferShifting output(capacity, theOutput);
    for (std::string_view text(theText, theLength); !text.empty();) {
        std::optional<Quantum> quantum;
        if (const uint32_t code = ReadQuantum(text, quantum)) return code;
        if (!quantum) break;
        if (const uint32_t code = WriteQuantum(*quantum, output)) return code;
    }
    theSize = capacity - output.size();
    return kSuccess;
}

uint8_t Base64CharValue(char theCharacter) {
    constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (theCharacter == '=') return kBase64Pad;
    const size_t position = kAlphabet.find(theCharacter);
    return position == std::string_view::npos ? kBase64Invalid : static_cast<uint8_t>(position);
}

std::string BufferToHexString(ByteView theBytes, size_t theGroupSize, size_t theGroupsPerLine,
                              std::string_view theSeparator) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::string text;
    size_t written = 0;
    for (const uint8_t byte : theBytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
        ++written;
        if (theGroupSize == 0 || written % theGroupSize != 0) continue;
        text += ' ';
        if (theGroupsPerLine != 0 && written / theGroupSize % theGroupsPerLine == 0) text += theSeparator;
    }
    return text;
}

uint32_t WideToMultiByte(const wchar_t* theText, std::string& theResult) {
    try {
        uint32_t error = 0;
        std::optional<std::string> narrow = platform::ToNarrowText(theText, error);
        if (!narrow) return error != 0 ? error : kNteFail;
        theResult = std::move(*narrow);
        return kSuccess;
    } catch (const std::bad_alloc&) {
        return kNteNoMemory;
    }
}

}  // namespace pel
