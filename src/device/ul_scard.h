// The channel to one token: its PC/SC connection, the framing of APDUs and a builder for each command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "device/answer.h"
#include "device/command.h"
#include "device/device_types.h"
#include "pel2/pel/buffer_dynamic.h"
#include "pel2/win/scard.h"

/// Operations answer 0 or a numeric code, and retry nothing. The owner serialises them: they share two buffers.
class UlSCard {
public:
    /// Around a connection that exists already, taken to speak T=1 until LearnProtocol, or around none until Connect.
    UlSCard(platform::CardHandle theCard, bool theIsOwner);
    virtual ~UlSCard() = default;

    // The connection (ul_scard.cpp). Without theContext the channel uses one of its own.

    /// Makes the channel's own context if it has none. Throws pel::Exception when the service refuses.
    uint32_t EstablishContext();
    void ReleaseContext();
    uint32_t ListReaders(std::vector<std::string>& theReaders, const win::SCardContext* theContext = nullptr);
    uint32_t GetReaderCount(uint32_t& theCount, const win::SCardContext* theContext = nullptr);
    uint32_t GetReaderName(uint32_t theIndex, std::string& theName, const win::SCardContext* theContext = nullptr);
    uint32_t Connect(uint32_t theIndex, uint32_t theShareMode, const win::SCardContext* theContext = nullptr);
    /// In whichever protocol the service agrees to, which the channel speaks from then on.
    uint32_t Reconnect(uint32_t theShareMode, const win::SCardContext* theContext = nullptr);
    /// Asks the service which protocol the connection speaks.
    uint32_t LearnProtocol();
    uint32_t BeginTransaction();
    uint32_t EndTransaction();
    uint32_t GetAttrib(uint32_t theId, uint8_t* theOutput, size_t& theLength);
    platform::CardHandle GetCardHandle() const;

    // The commands (ul_scard_commands.cpp). theOutput and theLength follow the two-call size protocol, but the
    // command runs on the token even when only the size is asked for.

    uint32_t ReadInfo(InfoTag theTag, uint8_t* theOutput, size_t& theLength);
    uint32_t WriteInfo(InfoTag theTag, pel::ByteView theValue);
    uint32_t InitializeSO(pel::ByteView theSoPin, pel::ByteView theRandom, pel::ByteView theLabel);
    uint32_t InitPin(pel::ByteView theSoPin, pel::ByteView theUserPin);
    uint32_t ChangePin(pel::ByteView theOldPin, pel::ByteView theNewPin);
    uint32_t ChangePinExt(pel::ByteView theOldPin, pel::ByteView theNewPin, pel::ByteView theRandom);
    uint32_t LoginSo(pel::ByteView theSoPin);
    uint32_t VerifyUserPassword(pel::ByteView thePin);
    uint32_t SendReceive(pel::ByteView theData, uint8_t* theOutput, size_t& theLength);

    uint32_t OpenDevSession(DeviceSession& theSession);
    uint32_t ClearDevSession(const DeviceSession& theSession);
    uint32_t LoginUser(const DeviceSession& theSession, pel::ByteView thePin);
    uint32_t Logout(const DeviceSession& theSession);
    uint32_t ReadDeviceLogged(const DeviceSession& theSession, uint32_t& theState);

    uint32_t CreateFile(const DeviceSession& theSession, FileId theFile);
    uint32_t DeleteFile(const DeviceSession& theSession, FileId theFile);
    uint32_t GetFileInfo(const DeviceSession& theSession, FileId theFile, uint16_t& theSize);
    /// In chunks. Those before a failure stay transferred.
    uint32_t ReadFile(const DeviceSession& theSession, FileId theFile, size_t theOffset, pel::MutableByteView theData);
    uint32_t WriteFile(const DeviceSession& theSession, FileId theFile, size_t theOffset, pel::ByteView theData);

    uint32_t UserRandom(const DeviceSession& theSession, pel::MutableByteView theOutput, pel::ByteView theSeed);
    uint32_t GenerateKeyPair(const DeviceSession& theSession, EParamSet theType, FileId theKeyFile, uint8_t* theOutput,
                             size_t& theLength);
    uint32_t GenerateSignature(const DeviceSession& theSession, FileId theKeyFile, pel::ByteView theData,
                               uint8_t* theOutput, size_t& theLength);
    uint32_t VerifySignature(const DeviceSession& theSession, EParamSet theType, pel::ByteView thePublicKey,
                             pel::ByteView theSignature, pel::ByteView theData);
    uint32_t DeriveKey(const DeviceSession& theSession, FileId theKeyFile, pel::ByteView thePublicKey,
                       bool theWithCofactor, pel::ByteView theSbox, uint32_t theValue, pel::ByteView theSharedInfo,
                       uint8_t* theOutput, size_t& theLength);
    uint32_t Encrypt(const DeviceSession& theSession, EParamSet theType, pel::ByteView thePublicKey,
                     pel::ByteView theInput, uint8_t* theOutput, size_t& theLength);
    uint32_t Decrypt(const DeviceSession& theSession, FileId theKeyFile, pel::ByteView theInput, uint8_t* theOutput,
                     size_t& theLength);
    uint32_t LoadKey(const DeviceSession& theSession, EParamSet theType, pel::ByteView theKeyBlock, FileId theKeyFile);

private:
    static constexpr size_t kCommandBufferSize = 1310;
    static constexpr size_t kResponseBufferSize = 1302;

    using Fields = std::initializer_list<field::Field>;

    const win::SCardContext& ChooseContext(const win::SCardContext* theContext);

    // Framing and exchange (ul_scard_exchange.cpp).

    /// Every command goes through here. One that cannot be framed is refused with NTE_BAD_LEN and never sent.
    Answer Exchange(Command theCommand, Fields theFields);
    uint32_t WriteCommand(Command theCommand, Fields theFields, size_t& theApduLength);
    size_t BeginCommand(size_t theBodyLength);
    uint32_t Transmit(size_t theApduLength, size_t& theDataLength);
    uint32_t CheckResponse(size_t theDataLength) const;
    static uint32_t MapDeviceStatus(uint8_t theStatus);

    std::unique_ptr<win::SCardContext> ownContext_;
    std::unique_ptr<win::SCard> card_;
    pel::BufferDynamic command_{kCommandBufferSize};
    pel::BufferDynamic response_{kResponseBufferSize};
};
