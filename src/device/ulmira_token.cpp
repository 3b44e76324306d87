// Forwards each call to the Media, and puts the token's information together.
#include "device/ulmira_token.h"

#include <algorithm>
#include <functional>

#include "device/media_ul_sc.h"
#include "pel2/pel/buffer_shifting.h"
#include "pel2/pel/exception.h"

namespace {

uint32_t CodeOf(auto theCall) {
    try {
        return theCall();
    } catch (const pel::Exception& exception) {
        return exception.GetCode();
    }
}

}  // namespace

UlmiraToken::UlmiraToken() : media_(std::make_unique<MediaUlSC>()) {}

uint32_t UlmiraToken::Forward(auto theOperation, auto&&... theArguments) {
    return CodeOf([&] { return std::invoke(theOperation, *media_, theArguments...); });
}

uint32_t UlmiraToken::CheckPcscService() {
    return CodeOf([] {
        win::EnsureGlobalContext();
        return 0U;
    });
}

uint32_t UlmiraToken::ReadTokenInfo(TokenInfoRecord& theRecord) {
    if (const uint32_t code = ReadInfoText(InfoTag::kLabel, theRecord.label)) return code;
    if (const uint32_t code = ReadInfoText(InfoTag::kManufacturer, theRecord.manufacturer)) return code;
    if (const uint32_t code = ReadInfoText(InfoTag::kModel, theRecord.model)) return code;
    if (const uint32_t code = ReadInfoText(InfoTag::kSerialNumber, theRecord.serialNumber)) return code;

    uint32_t version = 0;
    if (const uint32_t code = ReadInfoWord(InfoTag::kHardwareVersion, version)) return code;
    theRecord.hardwareMajor = static_cast<uint8_t>(version >> 24);
    theRecord.hardwareMinor = static_cast<uint8_t>(version >> 16);

    uint32_t state = 0;
    if (const uint32_t code = ReadInfoWord(InfoTag::kStateFlags, state)) return code;
    theRecord.tokenInitialized = (state & kStateTokenInitialized) != 0;
    theRecord.userPinInitialized = (state & kStateUserPinInitialized) != 0;
    return 0;
}

uint32_t UlmiraToken::ReadInfoText(InfoTag theTag, pel::MutableByteView theText) {
    std::ranges::fill(theText, ' ');
    size_t length = theText.size();
    return ReadInfo(theTag, theText.data(), &length);
}

uint32_t UlmiraToken::ReadInfoWord(InfoTag theTag, uint32_t& theWord) {
    std::array<uint8_t, sizeof theWord> bytes{};
    size_t length = bytes.size();
    if (const uint32_t code = ReadInfo(theTag, bytes.data(), &length)) return code;
    return pel::BufferShifting(bytes).ReadUInt32(theWord);
}

uint32_t UlmiraToken::GetReaderCount(uint32_t& theCount) {
    return Forward(&Media::GetReaderCount, theCount);
}

uint32_t UlmiraToken::GetReaderName(uint32_t theIndex, std::string& theName) {
    return Forward(&Media::GetReaderName, theIndex, theName);
}

uint32_t UlmiraToken::Connect(uint32_t theIndex, uint32_t theShareMode) {
    return Forward(&Media::Connect, theIndex, theShareMode);
}

uint32_t UlmiraToken::SetSmartcardCtx(platform::CardHandle theCard) {
    return Forward(&Media::SetSmartcardCtx, theCard);
}

uint32_t UlmiraToken::Reconnect() {
    return Forward(&Media::Reconnect);
}

uint32_t UlmiraToken::BeginTransaction() {
    return Forward(&Media::BeginTransaction);
}

uint32_t UlmiraToken::EndTransaction() {
    return Forward(&Media::EndTransaction);
}

uint32_t UlmiraToken::GetAttrib(uint32_t theId, uint8_t* theOutput, size_t* theLength) {
    return Forward(&Media::GetAttrib, theId, theOutput, theLength);
}

uint32_t UlmiraToken::ReadInfo(InfoTag theTag, uint8_t* theOutput, size_t* theLength) {
    return Forward(&Media::ReadInfo, theTag, theOutput, theLength);
}

uint32_t UlmiraToken::InitializeSO(pel::ByteView theSoPin, pel::ByteView theRandom, pel::ByteView theLabel) {
    return Forward(&Media::InitializeSO, theSoPin, theRandom, theLabel);
}

uint32_t UlmiraToken::InitPin(pel::ByteView theSoPin, pel::ByteView theUserPin) {
    return Forward(&Media::InitPin, theSoPin, theUserPin);
}

uint32_t UlmiraToken::ChangePin(pel::ByteView theOldPin, pel::ByteView theNewPin) {
    return Forward(&Media::ChangePin, theOldPin, theNewPin);
}

uint32_t UlmiraToken::ChangePinExt(pel::ByteView theOldPin, pel::ByteView theNewPin, pel::ByteView theRandom) {
    return Forward(&Media::ChangePinExt, theOldPin, theNewPin, theRandom);
}

uint32_t UlmiraToken::LoginSo(pel::ByteView theSoPin) {
    return Forward(&Media::LoginSo, theSoPin);
}

uint32_t UlmiraToken::VerifyUserPassword(pel::ByteView thePin) {
    return Forward(&Media::VerifyUserPassword, thePin);
}

uint32_t UlmiraToken::OpenDevSession(DeviceSession& theSession) {
    return Forward(&Media::OpenDevSession, theSession);
}

uint32_t UlmiraToken::ClearDevSession(const DeviceSession& theSession) {
    return Forward(&Media::ClearDevSession, theSession);
}

uint32_t UlmiraToken::LoginUser(const DeviceSession& theSession, pel::ByteView thePin) {
    return Forward(&Media::LoginUser, theSession, thePin);
}

uint32_t UlmiraToken::Logout(const DeviceSession& theSession) {
    return Forward(&Media::Logout, theSession);
}

uint32_t UlmiraToken::ReadDeviceLogged(const DeviceSession& theSession, uint32_t& theState) {
    return Forward(&Media::ReadDeviceLogged, theSession, theState);
}

uint32_t UlmiraToken::IsFileExists(const DeviceSession& theSession, FileId theFile, bool& theExists) {
    return Forward(&Media::IsFileExists, theSession, theFile, theExists);
}

uint32_t UlmiraToken::GetFileSize(const DeviceSession& theSession, FileId theFile, size_t& theSize) {
    return Forward(&Media::GetFileSize, theSession, theFile, theSize);
}

uint32_t UlmiraToken::CreateFile(const DeviceSession& theSession, FileId theFile, size_t theSize) {
    return Forward(&Media::CreateFile, theSession, theFile, theSize);
}

uint32_t UlmiraToken::DeleteFile(const DeviceSession& theSession, FileId theFile) {
    return Forward(&Media::DeleteFile, theSession, theFile);
}

uint32_t UlmiraToken::ReadFile(const DeviceSession& theSession, FileId theFile, uint8_t* theOutput, size_t* theLength) {
    return Forward(&Media::ReadFile, theSession, theFile, theOutput, theLength);
}

uint32_t UlmiraToken::WriteFile(const DeviceSession& theSession, FileId theFile, size_t theOffset,
                                pel::ByteView theData) {
    return Forward(&Media::WriteFile, theSession, theFile, theOffset, theData);
}

uint32_t UlmiraToken::UserRandom(const DeviceSession& theSession, pel::MutableByteView theOutput,
                                 pel::ByteView theSeed) {
    return Forward(&Media::UserRandom, theSession, theOutput, theSeed);
}

uint32_t UlmiraToken::GenerateKeyPair(const DeviceSession& theSession, EParamSet theType, FileId theKeyFile,
                                      uint8_t* theOutput, size_t* theLength) {
    return Forward(&Media::GenerateKeyPair, theSession, theType, theKeyFile, theOutput, theLength);
}

uint32_t UlmiraToken::GenerateSignature(const DeviceSession& theSession, FileId theKeyFile, pel::ByteView theData,
                                        uint8_t* theOutput, size_t* theLength) {
    return Forward(&Media::GenerateSignature, theSession, theKeyFile, theData, theOutput, theLength);
}

uint32_t UlmiraToken::VerifySignature(const DeviceSession& theSession, EParamSet theType, pel::ByteView thePublicKey,
                                      pel::ByteView theSignature, pel::ByteView theData) {
    return Forward(&Media::VerifySignature, theSession, theType, thePublicKey, theSignature, theData);
}

uint32_t UlmiraToken::Encrypt(const DeviceSession& theSession, EParamSet theType, pel::ByteView thePublicKey,
                              pel::ByteView theInput, uint8_t* theOutput, size_t* theLength) {
    return Forward(&Media::Encrypt, theSession, theType, thePublicKey, theInput, theOutput, theLength);
}

uint32_t UlmiraToken::Decrypt(const DeviceSession& theSession, FileId theKeyFile, pel::ByteView theInput,
                              uint8_t* theOutput, size_t* theLength) {
    return Forward(&Media::Decrypt, theSession, theKeyFile, theInput, theOutput, theLength);
}

uint32_t UlmiraToken::DeriveKey(const DeviceSession& theSession, FileId theKeyFile, pel::ByteView thePublicKey,
                                bool theWithCofactor, pel::ByteView theSbox, uint32_t theValue,
                                pel::ByteView theSharedInfo, uint8_t* theOutput, size_t* theLength) {
    return Forward(&Media::DeriveKey, theSession, theKeyFile, thePublicKey, theWithCofactor, theSbox, theValue,
                   theSharedInfo, theOutput, theLength);
}

uint32_t UlmiraToken::LoadKey(const DeviceSession& theSession, EParamSet theType, pel::ByteView theKeyBlock,
                              FileId theKeyFile) {
    return Forward(&Media::LoadKey, theSession, theType, theKeyBlock, theKeyFile);
}
