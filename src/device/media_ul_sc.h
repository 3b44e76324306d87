// The Media of a token in a PC/SC reader. Most operations are one command of the channel; the rest add a rule.
#pragma once

#include <memory>

#include "device/media.h"
#include "device/ul_scard.h"
#include "pel2/pel/error_codes.h"

class MediaUlSC : public Media {
public:
    uint32_t GetReaderCount(uint32_t& theCount) override;
    uint32_t GetReaderName(uint32_t theIndex, std::string& theName) override;
    uint32_t Connect(uint32_t theIndex, uint32_t theShareMode) override;
    uint32_t SetSmartcardCtx(platform::CardHandle theCard) override;
    uint32_t GetCardHandle(platform::CardHandle& theCard) override;
    uint32_t Reconnect() override;
    uint32_t BeginTransaction() override { return GetCard().BeginTransaction(); }
    uint32_t EndTransaction() override { return GetCard().EndTransaction(); }
    uint32_t GetAttrib(uint32_t theId, uint8_t* theOutput, size_t* theLength) override {
        return theLength ? GetCard().GetAttrib(theId, theOutput, *theLength) : kNoLength;
    }

    uint32_t ReadInfo(InfoTag theTag, uint8_t* theOutput, size_t* theLength) override {
        return theLength ? GetCard().ReadInfo(theTag, theOutput, *theLength) : kNoLength;
    }
    uint32_t WriteInfo(InfoTag theTag, pel::ByteView theValue) override {
        return GetCard().WriteInfo(theTag, theValue);
    }
    uint32_t InitializeSO(pel::ByteView theSoPin, pel::ByteView theRandom, pel::ByteView theLabel) override {
        return GetCard().InitializeSO(theSoPin, theRandom, theLabel);
    }
    uint32_t InitPin(pel::ByteView theSoPin, pel::ByteView theUserPin) override {
        return GetCard().InitPin(theSoPin, theUserPin);
    }
    uint32_t ChangePin(pel::ByteView theOldPin, pel::ByteView theNewPin) override {
        return GetCard().ChangePin(theOldPin, theNewPin);
    }
    uint32_t ChangePinExt(pel::ByteView theOldPin, pel::ByteView theNewPin, pel::ByteView theRandom) override {
        return GetCard().ChangePinExt(theOldPin, theNewPin, theRandom);
    }
    uint32_t LoginSo(pel::ByteView theSoPin) override { return GetCard().LoginSo(theSoPin); }
    uint32_t VerifyUserPassword(pel::ByteView thePin) override { return GetCard().VerifyUserPassword(thePin); }
    uint32_t OpenDevSession(DeviceSession& theSession) override { return GetCard().OpenDevSession(theSession); }
    uint32_t ClearDevSession(const DeviceSession& theSession) override { return GetCard().ClearDevSession(theSession); }
    uint32_t LoginUser(const DeviceSession& theSession, pel::ByteView thePin) override {
        return GetCard().LoginUser(theSession, thePin);
    }
    uint32_t Logout(const DeviceSession& theSession) override { return GetCard().Logout(theSession); }
    uint32_t ReadDeviceLogged(const DeviceSession& theSession, uint32_t& theState) override {
        return GetCard().ReadDeviceLogged(theSession, theState);
    }
    uint32_t SendReceive(pel::ByteView theData, uint8_t* theOutput, size_t* theLength) override {
        return theLength ? GetCard().SendReceive(theData, theOutput, *theLength) : kNoLength;
    }

    uint32_t IsFileExists(const DeviceSession& theSession, FileId theFile, bool& theExists) override;
    uint32_t GetFileSize(const DeviceSession& theSession, FileId theFile, size_t& theSize) override;
    uint32_t CreateFile(const DeviceSession& theSession, FileId theFile, size_t theSize) override;
    uint32_t DeleteFile(const DeviceSession& theSession, FileId theFile) override;
    uint32_t ReadFile(const DeviceSession& theSession, FileId theFile, uint8_t* theOutput, size_t* theLength) override;
    uint32_t WriteFile(const DeviceSession& theSession, FileId theFile, size_t theOffset,
                       pel::ByteView theData) override {
        return GetCard().WriteFile(theSession, theFile, theOffset, theData);
    }

    uint32_t UserRandom(const DeviceSession& theSession, pel::MutableByteView theOutput,
                        pel::ByteView theSeed) override {
        return GetCard().UserRandom(theSession, theOutput, theSeed);
    }
    uint32_t GenerateKeyPair(const DeviceSession& theSession, EParamSet theType, FileId theKeyFile, uint8_t* theOutput,
                             size_t* theLength) override;
    uint32_t GenerateSignature(const DeviceSession& theSession, FileId theKeyFile, pel::ByteView theData,
                               uint8_t* theOutput, size_t* theLength) override {
        return theLength ? GetCard().GenerateSignature(theSession, theKeyFile, theData, theOutput, *theLength)
                         : kNoLength;
    }
    uint32_t VerifySignature(const DeviceSession& theSession, EParamSet theType, pel::ByteView thePublicKey,
                             pel::ByteView theSignature, pel::ByteView theData) override {
        return GetCard().VerifySignature(theSession, theType, thePublicKey, theSignature, theData);
    }
    uint32_t Encrypt(const DeviceSession& theSession, EParamSet theType, pel::ByteView thePublicKey,
                     pel::ByteView theInput, uint8_t* theOutput, size_t* theLength) override {
        return theLength ? GetCard().Encrypt(theSession, theType, thePublicKey, theInput, theOutput, *theLength)
                         : kNoLength;
    }
    uint32_t Decrypt(const DeviceSession& theSession, FileId theKeyFile, pel::ByteView theInput, uint8_t* theOutput,
                     size_t* theLength) override {
        return theLength ? GetCard().Decrypt(theSession, theKeyFile, theInput, theOutput, *theLength) : kNoLength;
    }
    uint32_t DeriveKey(const DeviceSession& theSession, FileId theKeyFile, pel::ByteView thePublicKey,
                       bool theWithCofactor, pel::ByteView theSbox, uint32_t theValue, pel::ByteView theSharedInfo,
                       uint8_t* theOutput, size_t* theLength) override;
    uint32_t LoadKey(const DeviceSession& theSession, EParamSet theType, pel::ByteView theKeyBlock,
                     FileId theKeyFile) override {
        return GetCard().LoadKey(theSession, theType, theKeyBlock, theKeyFile);
    }

    uint32_t Reserved1() override { return pel::kENotImpl; }
    uint32_t Reserved2() override { return pel::kENotImpl; }
    uint32_t Reserved3() override { return pel::kENotImpl; }
    uint32_t Reserved4() override { return pel::kENotImpl; }
    uint32_t Reserved5() override { return pel::kENotImpl; }
    uint32_t Reserved6() override { return pel::kENotImpl; }
    uint32_t Reserved7() override { return pel::kENotImpl; }
    uint32_t Reserved8() override { return pel::kENotImpl; }
    uint32_t Reserved9() override { return pel::kENotImpl; }
    uint32_t Reserved10() override { return pel::kENotImpl; }

private:
    /// The answer to a null theLength.
    static constexpr uint32_t kNoLength = pel::kErrorInvalidHandle;

    /// The channel. GetCard throws pel::Exception when there is none; EnsureCard makes one, not yet connected.
    UlSCard& GetCard();
    UlSCard& EnsureCard();

    std::unique_ptr<UlSCard> card_;
};
