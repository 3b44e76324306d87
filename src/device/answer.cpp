// Checked reads of an answer's payload.
#include "device/answer.h"

#include <utility>

#include "pel2/pel/bytes.h"
#include "pel2/pel/error_codes.h"

Answer::Answer(uint32_t theCode, pel::ByteView thePayload, pel::MutableByteView theResponseBuffer)
    : code_(theCode), payload_(thePayload), responseBuffer_(theResponseBuffer) {}

Answer::~Answer() {
    pel::WipeBuffer(responseBuffer_);
}

uint32_t Answer::Read(uint16_t& theValue) {
    return code_ != 0 ? code_ : payload_.ReadUInt16(theValue);
}

uint32_t Answer::Read(uint32_t& theValue) {
    return code_ != 0 ? code_ : payload_.ReadUInt32(theValue);
}

uint32_t Answer::Read(pel::MutableByteView theBytes) {
    return code_ != 0 ? code_ : payload_.ReadBytes(theBytes.size(), theBytes.data());
}

uint32_t Answer::ReadPrefixed8(uint8_t* theOutput, size_t& theLength) {
    uint8_t size = 0;
    if (const uint32_t code = Read({&size, 1})) return code;
    return HandOver(size, theOutput, theLength);
}

uint32_t Answer::ReadPrefixed16(uint8_t* theOutput, size_t& theLength) {
    uint16_t size = 0;
    if (const uint32_t code = Read(size)) return code;
    return HandOver(size, theOutput, theLength);
}

uint32_t Answer::ReadSolePrefixed8(uint8_t* theOutput, size_t& theLength) {
    uint8_t size = 0;
    if (const uint32_t code = Read({&size, 1})) return code;
    if (size != payload_.size()) return pel::kErrorGenFailure;
    return HandOver(size, theOutput, theLength);
}

uint32_t Answer::HandOver(size_t theSize, uint8_t* theOutput, size_t& theLength) {
    // Callers allocate by the length that they are told, so one that the payload does not bear out is kept from them.
    if (theSize > payload_.size()) return pel::kErrorInsufficientBuffer;
    if (const auto result = AnswerSizeQuery(theSize, theOutput, theLength)) return *result;
    return Read({theOutput, theSize});
}

std::optional<uint32_t> AnswerSizeQuery(size_t theSize, const uint8_t* theOutput, size_t& theLength) {
    const size_t capacity = std::exchange(theLength, theSize);
    if (theOutput == nullptr) return 0;
    if (capacity < theSize) return pel::kErrorInsufficientBuffer;
    return std::nullopt;
}
