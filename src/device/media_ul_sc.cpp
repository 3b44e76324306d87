// The operations that are more than one command: the channel's life, missing files, and sizes known beforehand.
#include "device/media_ul_sc.h"

#include <optional>

#include "pel2/pel/exception.h"

namespace {

constexpr size_t kDerivedKeySize = 32;

/// The size of the public key that the token gives for a new pair of this type.
std::optional<size_t> PublicKeySize(EParamSet theType) {
    constexpr size_t kRsaOverhead = 7;  // The modulus's length, and the exponent 65537 behind its length.
    switch (theType) {
        case EParamSet::kRsa512:
            return 512 / 8 + kRsaOverhead;
        case EParamSet::kRsa1024:
            return 1024 / 8 + kRsaOverhead;
        case EParamSet::kRsa1536:
            return 1536 / 8 + kRsaOverhead;
        case EParamSet::kRsa2048:
            return 2048 / 8 + kRsaOverhead;
        case EParamSet::kDstu163:
        case EParamSet::kDstu191:
        case EParamSet::kDstu257:
        case EParamSet::kDstu431:
            return 54;  // Room for a point of the largest curve.
    }
    // The token also knows types 1 to 3, for which the module has neither a use nor a name.
    if (theType >= EParamSet{1} && theType <= EParamSet{3}) return 64;
    return std::nullopt;
}

uint32_t AcceptMissingFile(uint32_t theCode) {
    return theCode == pel::kErrorFileNotFound ? 0 : theCode;
}

}  // namespace

UlSCard& MediaUlSC::GetCard() {
    if (!card_) throw pel::Exception(pel::kErrorBadDevice);
    return *card_;
}

UlSCard& MediaUlSC::EnsureCard() {
    if (!card_) card_ = std::make_unique<UlSCard>(platform::CardHandle{}, false);
    return *card_;
}

uint32_t MediaUlSC::GetReaderCount(uint32_t& theCount) {
    return EnsureCard().GetReaderCount(theCount);
}

uint32_t MediaUlSC::GetReaderName(uint32_t theIndex, std::string& theName) {
    return EnsureCard().GetReaderName(theIndex, theName);
}

uint32_t MediaUlSC::Connect(uint32_t theIndex, uint32_t theShareMode) {
    return EnsureCard().Connect(theIndex, theShareMode);
}

uint32_t MediaUlSC::SetSmartcardCtx(platform::CardHandle theCard) {
    card_ = std::make_unique<UlSCard>(theCard, false);
    // Kept even when the service does not answer, so that a reset can be answered by reconnecting.
    return card_->LearnProtocol();
}

uint32_t MediaUlSC::GetCardHandle(platform::CardHandle& theCard) {
    theCard = GetCard().GetCardHandle();
    return 0;
}

uint32_t MediaUlSC::Reconnect() {
    return GetCard().Reconnect(platform::kShareShared);
}

uint32_t MediaUlSC::IsFileExists(const DeviceSession& theSession, FileId theFile, bool& theExists) {
    theExists = false;
    uint16_t size = 0;
    const uint32_t code = GetCard().GetFileInfo(theSession, theFile, size);
    theExists = code == 0;
    return AcceptMissingFile(code);
}

uint32_t MediaUlSC::GetFileSize(const DeviceSession& theSession, FileId theFile, size_t& theSize) {
    uint16_t size = 0;
    if (const uint32_t code = AcceptMissingFile(GetCard().GetFileInfo(theSession, theFile, size))) return code;
    theSize = size;
    return 0;
}

uint32_t MediaUlSC::CreateFile(const DeviceSession& theSession, FileId theFile, size_t /*theSize*/) {
    return GetCard().CreateFile(theSession, theFile);
}

uint32_t MediaUlSC::DeleteFile(const DeviceSession& theSession, FileId theFile) {
    return AcceptMissingFile(GetCard().DeleteFile(theSession, theFile));
}

uint32_t MediaUlSC::ReadFile(const DeviceSession& theSession, FileId theFile, uint8_t* theOutput, size_t* theLength) {
    if (!theLength) return kNoLength;
    uint16_t size = 0;
    if (const uint32_t code = GetCard().GetFileInfo(theSession, theFile, size)) return code;
    if (const auto result = AnswerSizeQuery(size, theOutput, *theLength)) return *result;
    return GetCard().ReadFile(theSession, theFile, 0, {theOutput, size});
}

uint32_t MediaUlSC::GenerateKeyPair(const DeviceSession& theSession, EParamSet theType, FileId theKeyFile,
                                    uint8_t* theOutput, size_t* theLength) {
    if (!theLength) return kNoLength;
    const std::optional<size_t> size = PublicKeySize(theType);
    if (!size) return pel::kNteBadAlgId;
    if (const auto result = AnswerSizeQuery(*size, theOutput, *theLength)) return *result;
    return GetCard().GenerateKeyPair(theSession, theType, theKeyFile, theOutput, *theLength);
}

uint32_t MediaUlSC::DeriveKey(const DeviceSession& theSession, FileId theKeyFile, pel::ByteView thePublicKey,
                              bool theWithCofactor, pel::ByteView theSbox, uint32_t theValue,
                              pel::ByteView theSharedInfo, uint8_t* theOutput, size_t* theLength) {
    if (!theLength) return kNoLength;
    if (const auto result = AnswerSizeQuery(kDerivedKeySize, theOutput, *theLength)) return *result;
    return GetCard().DeriveKey(theSession, theKeyFile, thePublicKey, theWithCofactor, theSbox, theValue, theSharedInfo,
                               theOutput, *theLength);
}
