// The token's command set: for each command, the fields of its body and what is read from its answer.
#include <algorithm>

#include "device/ul_scard.h"
#include "pel2/pel/error_codes.h"

using field::Prefixed16;
using field::Prefixed8;
using field::Raw;
using field::U16;
using field::U32;
using field::U8;

namespace {

/// The most bytes of a file, of random output or of a seed that one command carries.
constexpr size_t kMaxChunkSize = 192;
/// Offsets and sizes are two bytes on the wire; a larger one would wrap round to the start of the file.
constexpr size_t kMaxFileSize = 0xFFFF;

/// Calls theTransfer(offset, chunk) for one chunk of theData after another, until one fails.
uint32_t TransferInChunks(size_t theOffset, auto theData, auto theTransfer) {
    if (theOffset > kMaxFileSize || theData.size() > kMaxFileSize - theOffset) return pel::kNteBadLen;
    for (size_t done = 0; done < theData.size(); done += kMaxChunkSize) {
        const auto chunk = theData.subspan(done, std::min(theData.size() - done, kMaxChunkSize));
        if (const uint32_t code = theTransfer(theOffset + done, chunk)) return code;
    }
    return 0;
}

}  // namespace

uint32_t UlSCard::ReadInfo(InfoTag theTag, uint8_t* theOutput, size_t& theLength) {
    return Exchange(Command::kReadInfo, {U8(theTag)}).ReadSolePrefixed8(theOutput, theLength);
}

uint32_t UlSCard::WriteInfo(InfoTag theTag, pel::ByteView theValue) {
    return Exchange(Command::kWriteInfo, {U8(theTag), Prefixed8(theValue)}).GetCode();
}

uint32_t UlSCard::InitializeSO(pel::ByteView theSoPin, pel::ByteView theRandom, pel::ByteView theLabel) {
    return Exchange(Command::kInitializeSO, {Prefixed8(theSoPin), Prefixed8(theRandom), Prefixed8(theLabel)}).GetCode();
}

uint32_t UlSCard::InitPin(pel::ByteView theSoPin, pel::ByteView theUserPin) {
    return Exchange(Command::kInitPin, {Prefixed8(theSoPin), Prefixed8(theUserPin)}).GetCode();
}

uint32_t UlSCard::ChangePin(pel::ByteView theOldPin, pel::ByteView theNewPin) {
    return Exchange(Command::kChangePin, {Prefixed8(theOldPin), Prefixed8(theNewPin)}).GetCode();
}

uint32_t UlSCard::ChangePinExt(pel::ByteView theOldPin, pel::ByteView theNewPin, pel::ByteView theRandom) {
    return Exchange(Command::kChangePinExt, {Prefixed8(theOldPin), Prefixed8(theNewPin), Prefixed8(theRandom)})
        .GetCode();
}

uint32_t UlSCard::LoginSo(pel::ByteView theSoPin) {
    return Exchange(Command::kLoginSo, {Prefixed8(theSoPin)}).GetCode();
}

uint32_t UlSCard::VerifyUserPassword(pel::ByteView thePin) {
    return Exchange(Command::kVerifyUserPassword, {Prefixed8(thePin)}).GetCode();
}

uint32_t UlSCard::SendReceive(pel::ByteView theData, uint8_t* theOutput, size_t& theLength) {
    return Exchange(Command::kSendReceive, {Prefixed8(theData)}).ReadPrefixed8(theOutput, theLength);
}

uint32_t UlSCard::OpenDevSession(DeviceSession& theSession) {
    return Exchange(Command::kOpenDevSession, {}).Read(theSession);
}

uint32_t UlSCard::ClearDevSession(const DeviceSession& theSession) {
    return Exchange(Command::kClearDevSession, {Raw(theSession)}).GetCode();
}

uint32_t UlSCard::LoginUser(const DeviceSession& theSession, pel::ByteView thePin) {
    return Exchange(Command::kLoginUser, {Raw(theSession), Prefixed8(thePin)}).GetCode();
}

uint32_t UlSCard::Logout(const DeviceSession& theSession) {
    return Exchange(Command::kLogout, {Raw(theSession)}).GetCode();
}

uint32_t UlSCard::ReadDeviceLogged(const DeviceSession& theSession, uint32_t& theState) {
    return Exchange(Command::kReadDeviceLogged, {Raw(theSession)}).Read(theState);
}

uint32_t UlSCard::CreateFile(const DeviceSession& theSession, FileId theFile) {
    return Exchange(Command::kCreateFile, {Raw(theSession), U8(theFile)}).GetCode();
}

uint32_t UlSCard::DeleteFile(const DeviceSession& theSession, FileId theFile) {
    return Exchange(Command::kDeleteFile, {Raw(theSession), U8(theFile)}).GetCode();
}

uint32_t UlSCard::GetFileInfo(const DeviceSession& theSession, FileId theFile, uint16_t& theSize) {
    return Exchange(Command::kGetFileInfo, {Raw(theSession), U8(theFile)}).Read(theSize);
}

uint32_t UlSCard::ReadFile(const DeviceSession& theSession, FileId theFile, size_t theOffset,
                           pel::MutableByteView theData) {
    return TransferInChunks(theOffset, theData, [&](size_t offset, pel::MutableByteView chunk) {
        return Exchange(Command::kReadFile, {Raw(theSession), U8(theFile), U16(offset), U8(chunk.size())}).Read(chunk);
    });
}

uint32_t UlSCard::WriteFile(const DeviceSession& theSession, FileId theFile, size_t theOffset, pel::ByteView theData) {
    return TransferInChunks(theOffset, theData, [&](size_t offset, pel::ByteView chunk) {
        return Exchange(Command::kWriteFile, {Raw(theSession), U8(theFile), U16(offset), Prefixed8(chunk)}).GetCode();
    });
}

uint32_t UlSCard::UserRandom(const DeviceSession& theSession, pel::MutableByteView theOutput, pel::ByteView theSeed) {
    if (theOutput.size() > kMaxChunkSize || theSeed.size() > kMaxChunkSize) return pel::kErrorInsufficientBuffer;
    return Exchange(Command::kUserRandom, {Raw(theSession), U8(theOutput.size()), Prefixed8(theSeed)}).Read(theOutput);
}

uint32_t UlSCard::GenerateKeyPair(const DeviceSession& theSession, EParamSet theType, FileId theKeyFile,
                                  uint8_t* theOutput, size_t& theLength) {
    return Exchange(Command::kGenerateKeyPair, {Raw(theSession), U8(theType), U8(theKeyFile)})
        .ReadPrefixed16(theOutput, theLength);
}

uint32_t UlSCard::GenerateSignature(const DeviceSession& theSession, FileId theKeyFile, pel::ByteView theData,
                                    uint8_t* theOutput, size_t& theLength) {
    return Exchange(Command::kGenerateSignature, {Raw(theSession), U8(theKeyFile), Prefixed16(theData)})
        .ReadPrefixed16(theOutput, theLength);
}

uint32_t UlSCard::VerifySignature(const DeviceSession& theSession, EParamSet theType, pel::ByteView thePublicKey,
                                  pel::ByteView theSignature, pel::ByteView theData) {
    return Exchange(Command::kVerifySignature, {Raw(theSession), U8(theType), Prefixed16(thePublicKey),
                                                Prefixed16(theSignature), Prefixed16(theData)})
        .GetCode();
}

uint32_t UlSCard::DeriveKey(const DeviceSession& theSession, FileId theKeyFile, pel::ByteView thePublicKey,
                            bool theWithCofactor, pel::ByteView theSbox, uint32_t theValue, pel::ByteView theSharedInfo,
                            uint8_t* theOutput, size_t& theLength) {
    return Exchange(Command::kDeriveKey,
                    {Raw(theSession), U8(theKeyFile), Prefixed16(thePublicKey), U8(theWithCofactor),
                     Prefixed16(theSbox), U32(theValue), Prefixed16(theSharedInfo)})
        .ReadPrefixed16(theOutput, theLength);
}

uint32_t UlSCard::Encrypt(const DeviceSession& theSession, EParamSet theType, pel::ByteView thePublicKey,
                          pel::ByteView theInput, uint8_t* theOutput, size_t& theLength) {
    return Exchange(Command::kEncrypt, {Raw(theSession), U8(theType), Prefixed16(thePublicKey), Prefixed16(theInput)})
        .ReadPrefixed16(theOutput, theLength);
}

uint32_t UlSCard::Decrypt(const DeviceSession& theSession, FileId theKeyFile, pel::ByteView theInput,
                          uint8_t* theOutput, size_t& theLength) {
    return Exchange(Command::kDecrypt, {Raw(theSession), U8(theKeyFile), Prefixed16(theInput)})
        .ReadPrefixed16(theOutput, theLength);
}

uint32_t UlSCard::LoadKey(const DeviceSession& theSession, EParamSet theType, pel::ByteView theKeyBlock,
                          FileId theKeyFile) {
    return Exchange(Command::kLoadKey, {Raw(theSession), U8(theType), Prefixed16(theKeyBlock), U8(theKeyFile)})
        .GetCode();
}
