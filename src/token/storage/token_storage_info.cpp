// What the token says about itself, and what that means it can do.
#include "support/byte_order.h"
#include "token/storage/reader_attributes.h"
#include "token/storage/storage_guards.h"

namespace orb {
namespace {

// Each of the two numbers must be reached, so 5.0 has neither.
constexpr CK_VERSION kSinceRsa512{4, 15};
constexpr CK_VERSION kSinceDstu431{4, 14};

bool Reaches(CK_VERSION theVersion, CK_VERSION theLeast) {
    return theVersion.major >= theLeast.major && theVersion.minor >= theLeast.minor;
}

}  // namespace

uint32_t TokenStorage::ReadTokenInfoTagD(InfoTag theTag, pel::MutableByteView theOutput, size_t& theLength) {
    return Send([&] {
        theLength = theOutput.size();
        return device_->ReadInfo(theTag, theOutput.data(), &theLength);
    });
}

uint32_t TokenStorage::ReadInfoWordD(InfoTag theTag) {
    RequireRecognized();
    storage::StoredNumber word{};
    size_t length = 0;
    CheckStatus(ReadTokenInfoTagD(theTag, word, length));
    return qor::GetUInt32InOrder(qor::ByteOrder::kLittleEndian, word.data());
}

void TokenStorage::ReadInfoRecordD() {
    TokenInfoRecord record;
    Call([&] { return device_->ReadTokenInfo(record); });
    info_ = record;
    label_.assign(record.label.begin(), record.label.end());
    infoTime_.Stamp();
}

TokenInfoRecord TokenStorage::ReadTokenInternalInfoM() {
    const OperationGuard guard(*this);
    RequireRecognized();
    ReadInfoRecordD();
    return info_;
}

TokenInfoRecord TokenStorage::GetTokenInfoM() {
    const OperationGuard guard(*this);
    return infoTime_.IsFresh() ? info_ : ReadTokenInternalInfoM();
}

std::string TokenStorage::GetTokenLabelM() {
    const OperationGuard guard(*this);
    if (label_.empty()) ReadInfoRecordD();
    return label_;
}

CK_VERSION TokenStorage::GetHardwareVersionM() {
    const OperationGuard guard(*this);
    if (hardwareVersion_ == 0) hardwareVersion_ = ReadInfoWordD(InfoTag::kHardwareVersion);
    return UnpackVersion(hardwareVersion_);
}

bool TokenStorage::IsRSA512Supported() {
    return !isSecondFamily_ && Reaches(GetHardwareVersionM(), kSinceRsa512);
}

bool TokenStorage::IsDSTU_431Supported() {
    return !isSecondFamily_ && Reaches(GetHardwareVersionM(), kSinceDstu431);
}

bool TokenStorage::IsDHSupportedM() {
    if (isSecondFamily_) return true;
    const CK_BYTE generation = GetHardwareVersionM().major;
    return generation == 2 || generation == 4;
}

}  // namespace orb
