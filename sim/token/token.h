// The simulated UlvarKey: APDUs in, answers out. It shares no wire code with the module, so that each checks the other.
#pragma once

#include <map>
#include <utility>

#include "sim/fields.h"
#include "sim/token/memory.h"

namespace sim {

/// A value: a copy is a snapshot. It has no lock; its adapters serialise the commands.
class Token {
public:
    static constexpr size_t kMaxSessions = 16;

    explicit Token(const TokenModel& theModel = {}) : memory_(Memory::Blank(theModel)) {}
    explicit Token(Memory theMemory) : memory_(std::move(theMemory)) {}

    /// The answer to an APDU, with its status word. A command that is refused changes nothing.
    Bytes Process(ByteView theApdu);
    /// The command byte of a well-formed APDU, else 0.
    static uint8_t CommandOf(ByteView theApdu);
    static Bytes Answer(Status theStatus, ByteView thePayload = {});

    Memory& GetMemory() { return memory_; }
    size_t SessionCount() const { return sessions_.size(); }
    /// What a loss of power does.
    void DropSessions() { sessions_.clear(); }

private:
    static constexpr uint8_t kFirstPrivateFile = 128;
    static constexpr uint8_t kFirstKeyFile = 180;
    static constexpr uint8_t kLastFile = 240;
    static constexpr size_t kSessionSize = 32;
    static constexpr size_t kLabelSize = 32;
    static constexpr size_t kMaxChunk = 192;

    struct Session {
        bool isLoggedIn = false;
    };
    using Sessions = std::map<Bytes, Session>;

    /// The fields of a command that follow its device session, and that session if the command has one.
    struct Request : FieldReader {
        using FieldReader::FieldReader;
        Sessions::iterator session;

        bool& IsLoggedIn() const { return session->second.isLoggedIn; }
    };

    Bytes Execute(uint8_t theCommand, ByteView theFields);

    // token.cpp
    Bytes ReadInfo(Request& theRequest);
    Bytes WriteInfo(Request& theRequest);
    Bytes Echo(Request& theRequest);
    Bytes DrawRandom(Request& theRequest);
    Bytes InfoValue(uint8_t theTag) const;

    // token_access.cpp
    Bytes Initialise(Request& theRequest);
    Bytes InitUserPin(Request& theRequest);
    Bytes ChangeSoPin(Request& theRequest);
    Bytes ChangeUserPin(Request& theRequest);
    Bytes VerifySoPin(Request& theRequest);
    Bytes VerifyUserPin(Request& theRequest);
    Bytes OpenSession(Request& theRequest);
    Bytes CloseSession(Request& theRequest);
    Bytes Login(Request& theRequest);
    Bytes Logout(Request& theRequest);
    Bytes ReadLoginState(Request& theRequest);
    void SkipRandomValue(Request& theRequest) const;

    // token_files.cpp
    Bytes CreateFile(Request& theRequest);
    Bytes DeleteFile(Request& theRequest);
    Bytes SizeFile(Request& theRequest);
    Bytes WriteFile(Request& theRequest);
    Bytes ReadFile(Request& theRequest);
    static uint8_t TakeFileId(Request& theRequest);
    static uint8_t TakePlainFileId(Request& theRequest);
    Bytes& FindFile(uint8_t theId);

    // token_keys.cpp
    Bytes GenerateKeyPair(Request& theRequest);
    Bytes LoadKey(Request& theRequest);
    Bytes Sign(Request& theRequest);
    Bytes Verify(Request& theRequest);
    Bytes Encrypt(Request& theRequest);
    Bytes Decrypt(Request& theRequest);
    Bytes DeriveKey(Request& theRequest);
    static uint8_t TakeKeyFileId(Request& theRequest);
    void StoreKey(uint8_t theId, uint8_t theType, ByteView theKey);

    Memory memory_;
    Sessions sessions_;
};

}  // namespace sim
