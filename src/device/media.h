// Everything that can be asked of a token, whatever carries the commands to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "device/device_types.h"
#include "pel2/pel/buffer.h"
#include "platform/smart_card.h"

/// Every operation answers 0 or a code of error_codes.h, or throws pel::Exception with one.
///
/// theOutput and theLength are the two-call size protocol. *theLength comes as the output's capacity and leaves as the
/// result's size. A null output asks for the size alone; one that is too small gives ERROR_INSUFFICIENT_BUFFER.
class Media {
public:
    virtual ~Media() = default;

    // Readers and the connection.

    virtual uint32_t GetReaderCount(uint32_t& theCount) = 0;
    virtual uint32_t GetReaderName(uint32_t theIndex, std::string& theName) = 0;
    virtual uint32_t Connect(uint32_t theIndex, uint32_t theShareMode) = 0;
    /// Uses the application's connection from now on, and never disconnects it. Fails when the service cannot say
    /// which protocol the connection speaks, and is in use even then.
    virtual uint32_t SetSmartcardCtx(platform::CardHandle theCard) = 0;
    virtual uint32_t GetCardHandle(platform::CardHandle& theCard) = 0;
    /// In either protocol; what follows goes in the one that the service agreed to.
    virtual uint32_t Reconnect() = 0;
    virtual uint32_t BeginTransaction() = 0;
    virtual uint32_t EndTransaction() = 0;
    virtual uint32_t GetAttrib(uint32_t theId, uint8_t* theOutput, size_t* theLength) = 0;

    // Information, PINs and device sessions.

    virtual uint32_t ReadInfo(InfoTag theTag, uint8_t* theOutput, size_t* theLength) = 0;
    virtual uint32_t WriteInfo(InfoTag theTag, pel::ByteView theValue) = 0;
    virtual uint32_t InitializeSO(pel::ByteView theSoPin, pel::ByteView theRandom, pel::ByteView theLabel) = 0;
    virtual uint32_t InitPin(pel::ByteView theSoPin, pel::ByteView theUserPin) = 0;
    virtual uint32_t ChangePin(pel::ByteView theOldPin, pel::ByteView theNewPin) = 0;
    virtual uint32_t ChangePinExt(pel::ByteView theOldPin, pel::ByteView theNewPin, pel::ByteView theRandom) = 0;
    virtual uint32_t LoginSo(pel::ByteView theSoPin) = 0;
    virtual uint32_t VerifyUserPassword(pel::ByteView thePin) = 0;
    virtual uint32_t OpenDevSession(DeviceSession& theSession) = 0;
    virtual uint32_t ClearDevSession(const DeviceSession& theSession) = 0;
    virtual uint32_t LoginUser(const DeviceSession& theSession, pel::ByteView thePin) = 0;
    virtual uint32_t Logout(const DeviceSession& theSession) = 0;
    virtual uint32_t ReadDeviceLogged(const DeviceSession& theSession, uint32_t& theState) = 0;
    virtual uint32_t SendReceive(pel::ByteView theData, uint8_t* theOutput, size_t* theLength) = 0;

    // Files.

    virtual uint32_t IsFileExists(const DeviceSession& theSession, FileId theFile, bool& theExists) = 0;
    /// A missing file has size 0.
    virtual uint32_t GetFileSize(const DeviceSession& theSession, FileId theFile, size_t& theSize) = 0;
    /// The token is not told the size: a file grows as it is written.
    virtual uint32_t CreateFile(const DeviceSession& theSession, FileId theFile, size_t theSize) = 0;
    /// Succeeds for a missing file too.
    virtual uint32_t DeleteFile(const DeviceSession& theSession, FileId theFile) = 0;
    /// The whole file.
    virtual uint32_t ReadFile(const DeviceSession& theSession, FileId theFile, uint8_t* theOutput,
                              size_t* theLength) = 0;
    virtual uint32_t WriteFile(const DeviceSession& theSession, FileId theFile, size_t theOffset,
                               pel::ByteView theData) = 0;

    // Random bytes and keys.

    /// At most 192 bytes of output and of seed.
    virtual uint32_t UserRandom(const DeviceSession& theSession, pel::MutableByteView theOutput,
                                pel::ByteView theSeed) = 0;
    /// Gives the public key. Asking for its size generates nothing.
    virtual uint32_t GenerateKeyPair(const DeviceSession& theSession, EParamSet theType, FileId theKeyFile,
                                     uint8_t* theOutput, size_t* theLength) = 0;
    virtual uint32_t GenerateSignature(const DeviceSession& theSession, FileId theKeyFile, pel::ByteView theData,
                                       uint8_t* theOutput, size_t* theLength) = 0;
    /// A signature that does not verify is NTE_BAD_SIGNATURE.
    virtual uint32_t VerifySignature(const DeviceSession& theSession, EParamSet theType, pel::ByteView thePublicKey,
                                     pel::ByteView theSignature, pel::ByteView theData) = 0;
    virtual uint32_t Encrypt(const DeviceSession& theSession, EParamSet theType, pel::ByteView thePublicKey,
                             pel::ByteView theInput, uint8_t* theOutput, size_t* theLength) = 0;
    virtual uint32_t Decrypt(const DeviceSession& theSession, FileId theKeyFile, pel::ByteView theInput,
                             uint8_t* theOutput, size_t* theLength) = 0;
    virtual uint32_t DeriveKey(const DeviceSession& theSession, FileId theKeyFile, pel::ByteView thePublicKey,
                               bool theWithCofactor, pel::ByteView theSbox, uint32_t theValue,
                               pel::ByteView theSharedInfo, uint8_t* theOutput, size_t* theLength) = 0;
    virtual uint32_t LoadKey(const DeviceSession& theSession, EParamSet theType, pel::ByteView theKeyBlock,
                             FileId theKeyFile) = 0;

    // Reserved.

    virtual uint32_t Reserved1() = 0;
    virtual uint32_t Reserved2() = 0;
    virtual uint32_t Reserved3() = 0;
    virtual uint32_t Reserved4() = 0;
    virtual uint32_t Reserved5() = 0;
    virtual uint32_t Reserved6() = 0;
    virtual uint32_t Reserved7() = 0;
    virtual uint32_t Reserved8() = 0;
    virtual uint32_t Reserved9() = 0;
    virtual uint32_t Reserved10() = 0;
};
