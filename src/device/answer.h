// Reads the token's answer to one command. Nothing in it is trusted: every read is checked against what came.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "pel2/pel/buffer_shifting.h"

/// Lives as long as its command: its end wipes the response buffer, which may hold a plaintext or a shared secret.
/// Every read answers the command's own failure, if it had one, and ERROR_INSUFFICIENT_BUFFER past the payload's end.
class Answer {
public:
    /// thePayload lies within theResponseBuffer.
    Answer(uint32_t theCode, pel::ByteView thePayload, pel::MutableByteView theResponseBuffer);
    Answer(const Answer&) = delete;
    Answer& operator=(const Answer&) = delete;
    ~Answer();

    uint32_t GetCode() const { return code_; }

    uint32_t Read(uint16_t& theValue);
    uint32_t Read(uint32_t& theValue);
    uint32_t Read(pel::MutableByteView theBytes);

    /// Bytes behind a length of one or two bytes, handed over by the two-call size protocol.
    uint32_t ReadPrefixed8(uint8_t* theOutput, size_t& theLength);
    uint32_t ReadPrefixed16(uint8_t* theOutput, size_t& theLength);
    /// ReadPrefixed8 of a value that must be all of the payload.
    uint32_t ReadSolePrefixed8(uint8_t* theOutput, size_t& theLength);

private:
    uint32_t HandOver(size_t theSize, uint8_t* theOutput, size_t& theLength);

    uint32_t code_;
    pel::BufferShifting payload_;
    pel::MutableByteView responseBuffer_;
};

/// The two-call size protocol: theLength comes as the output's capacity and leaves as theSize. Gives the call's
/// result when it ends here, because the output is null (success) or too small; nothing when the bytes are wanted.
std::optional<uint32_t> AnswerSizeQuery(size_t theSize, const uint8_t* theOutput, size_t& theLength);
