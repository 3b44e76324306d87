// The device object: the token as the rest of the module sees it, in return codes only.
#pragma once

#include <memory>

#include "device/media.h"

/// Offers the operations of Media, which describes them, and returns the code of a pel::Exception in place of it.
/// Not for two threads at once.
class UlmiraToken {
public:
    UlmiraToken();
    virtual ~UlmiraToken() = default;

    /// Makes sure of the process-wide PC/SC context, and so tells whether the smart-card service runs.
    static uint32_t CheckPcscService();
    /// Stops at the first failure; the fields read until then stay.
    uint32_t ReadTokenInfo(TokenInfoRecord& theRecord);
    /// There is nothing to do: the connection ends with the object.
    static uint32_t Close() { return 0; }

    uint32_t GetReaderCount(uint32_t& theCount);
    uint32_t GetReaderName(uint32_t theIndex, std::string& theName);
    uint32_t Connect(uint32_t theIndex, uint32_t theShareMode);
    uint32_t SetSmartcardCtx(platform::CardHandle theCard);
    uint32_t Reconnect();
    uint32_t BeginTransaction();
    uint32_t EndTransaction();
    uint32_t GetAttrib(uint32_t theId, uint8_t* theOutput, size_t* theLength);

    uint32_t ReadInfo(InfoTag theTag, uint8_t* theOutput, size_t* theLength);
    uint32_t InitializeSO(pel::ByteView theSoPin, pel::ByteView theRandom, pel::ByteView theLabel);
    uint32_t InitPin(pel::ByteView theSoPin, pel::ByteView theUserPin);
    uint32_t ChangePin(pel::ByteView theOldPin, pel::ByteView theNewPin);
    uint32_t ChangePinExt(pel::ByteView theOldPin, pel::ByteView theNewPin, pel::ByteView theRandom);
    uint32_t LoginSo(pel::ByteView theSoPin);
    uint32_t VerifyUserPassword(pel::ByteView thePin);
    uint32_t OpenDevSession(DeviceSession& theSession);
    uint32_t ClearDevSession(const DeviceSession& theSession);
    uint32_t LoginUser(const DeviceSession& theSession, pel::ByteView thePin);
    uint32_t Logout(const DeviceSession& theSession);
    uint32_t ReadDeviceLogged(const DeviceSession& theSession, uint32_t& theState);

    uint32_t IsFileExists(const DeviceSession& theSession, FileId theFile, bool& theExists);
    uint32_t GetFileSize(const DeviceSession& theSession, FileId theFile, size_t& theSize);
    uint32_t CreateFile(const DeviceSession& theSession, FileId theFile, size_t theSize);
    uint32_t DeleteFile(const DeviceSession& theSession, FileId theFile);
    uint32_t ReadFile(const DeviceSession& theSession, FileId theFile, uint8_t* theOutput, size_t* theLength);
    uint32_t WriteFile(const DeviceSession& theSession, FileId theFile, size_t theOffset, pel::ByteView theData);

    uint32_t UserRandom(const DeviceSession& theSession, pel::MutableByteView theOutput, pel::ByteView theSeed);
    uint32_t GenerateKeyPair(const DeviceSession& theSession, EParamSet theType, FileId theKeyFile, uint8_t* theOutput,
                             size_t* theLength);
    uint32_t GenerateSignature(const DeviceSession& theSession, FileId theKeyFile, pel::ByteView theData,
                               uint8_t* theOutput, size_t* theLength);
    uint32_t VerifySignature(const DeviceSession& theSession, EParamSet theType, pel::ByteView thePublicKey,
                             pel::ByteView theSignature, pel::ByteView theData);
    uint32_t Encrypt(const DeviceSession& theSession, EParamSet theType, pel::ByteView thePublicKey,
                     pel::ByteView theInput, uint8_t* theOutput, size_t* theLength);
    uint32_t Decrypt(const DeviceSession& theSession, FileId theKeyFile, pel::ByteView theInput, uint8_t* theOutput,
                     size_t* theLength);
    uint32_t DeriveKey(const DeviceSession& theSession, FileId theKeyFile, pel::ByteView thePublicKey,
                       bool theWithCofactor, pel::ByteView theSbox, uint32_t theValue, pel::ByteView theSharedInfo,
                       uint8_t* theOutput, size_t* theLength);
    uint32_t LoadKey(const DeviceSession& theSession, EParamSet theType, pel::ByteView theKeyBlock, FileId theKeyFile);

private:
    uint32_t Forward(auto theOperation, auto&&... theArguments);
    uint32_t ReadInfoText(InfoTag theTag, pel::MutableByteView theText);
    uint32_t ReadInfoWord(InfoTag theTag, uint32_t& theWord);

    std::unique_ptr<Media> media_;
};
