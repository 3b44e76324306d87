// Connecting to a token, recognising it, and noticing that it has gone or been exchanged.
#include <algorithm>
#include <exception>

#include "framework/best_effort.h"
#include "framework/padded_text.h"
#include "pel2/pel/error_codes.h"
#include "token/storage/reader_attributes.h"
#include "token/storage/storage_guards.h"

namespace orb {
namespace {

/// The ways in which readers say that they have no such attribute.
constexpr uint32_t kAttributeUnavailable[] = {pel::kErrorArenaTrashed, pel::kErrorNotSupported,
                                              pel::kScardReaderUnavailable, pel::kErrorBadDevice,
                                              pel::kScardSharingViolation};

/// More than any reader attribute or information field takes.
using AnswerArea = std::array<uint8_t, 256>;

bool AgreesWith(std::string_view theName, std::string_view thePrefix) {
    return theName.starts_with(thePrefix) || thePrefix.starts_with(theName);
}

}  // namespace

void TokenStorage::InitDevice() {
    const OperationGuard guard(*this);
    device_ = std::make_unique<UlmiraToken>();
    isConnected_ = false;
    isRecognized_ = false;
    ForgetToken();
}

void TokenStorage::ForgetToken() {
    ResetState();
    serial_ = kNoSerialNumber;
    info_ = {};
    hardwareVersion_ = 0;
    revision_ = 0;
    isDamaged_ = false;
}

void TokenStorage::SetSmartcardCtxM(platform::CardHandle theCard) {
    const OperationGuard guard(*this);
    applicationCard_ = theCard;
    device_ = std::make_unique<UlmiraToken>();
    Call([&] { return device_->SetSmartcardCtx(theCard); });
}

void TokenStorage::ConnectD() {
    isConnected_ = false;
    ForgetToken();
    // The service tells the protocol of the application's connection, and may first tell of a reset.
    const bool isReached = applicationCard_
                               ? Send([&] { return device_->SetSmartcardCtx(*applicationCard_); }) == pel::kSuccess
                               : reader_.Connect(*device_);
    if (!isReached) return;
    if (IsOwnReader()) {
        serial_ = ReadSerialD();
        CloseStaleSessions();
    }
    isConnected_ = true;
    isConnectionNew_ = true;
}

bool TokenStorage::IsOwnReader() {
    const std::optional<std::string> name = GetReaderAttributeD(kReaderFriendlyName);
    const bool isFirstFamily = name && AgreesWith(*name, kFirstFamilyPrefix);
    isSecondFamily_ = name && !isFirstFamily && AgreesWith(*name, kSecondFamilyPrefix);
    isRecognized_ = isFirstFamily || isSecondFamily_;
    return isRecognized_;
}

std::optional<std::string> TokenStorage::GetReaderAttributeD(uint32_t theId) {
    AnswerArea value{};
    size_t length = 0;
    const auto read = [&] {
        return Send([&] {
            length = value.size();
            return device_->GetAttrib(theId, value.data(), &length);
        });
    };
    uint32_t code = read();
    // pcsc-lite refuses an attribute at once while another application holds a transaction, where every other call
    // waits for it to end. Beginning a transaction of our own waits likewise; without it, a token that is merely busy
    // would pass for a foreign one, with no PIN, until the next connection.
    if (code == pel::kScardSharingViolation) {
        const TransactionCounter turn(*this);
        code = read();
    }
    if (std::ranges::count(kAttributeUnavailable, code) != 0) return std::nullopt;
    CheckStatus(code);
    return std::string(value.begin(), value.begin() + length);
}

std::optional<std::string> TokenStorage::GetReaderAttributeM(uint32_t theId) {
    const OperationGuard guard(*this);
    return isConnected_ ? GetReaderAttributeD(theId) : std::nullopt;
}

SerialNumber TokenStorage::ReadSerialD() {
    AnswerArea answer{};
    size_t length = 0;
    uint32_t code = ReadTokenInfoTagD(InfoTag::kSerialNumber, answer, length);
    if (code == pel::kErrorMoreData) code = ReadTokenInfoTagD(InfoTag::kSerialNumber, answer, length);
    CheckStatus(code);
    SerialNumber serial;
    ulpk::PutPaddedText(serial, std::span(answer).first(length));
    return serial;
}

std::optional<SerialNumber> TokenStorage::TryReadSerialD() {
    std::optional<SerialNumber> serial;
    ulpk::Attempt([&] { serial = ReadSerialD(); });
    return serial;
}

/// The one rule of presence. A token has gone only when a removal code has ended the connection, or when the serial
/// number is another token's. Any other failure of the read (a lost or garbled answer) is tried once more on the same
/// connection; should that fail too, the token is taken for there without being confirmed, and keeps its sessions and
/// its login.
TokenStorage::Sighting TokenStorage::SightD() {
    if (!isConnected_) return Sighting::kGone;
    if (!isRecognized_) return Sighting::kConfirmed;
    constexpr int kSerialReads = 2;
    for (int read = 0; read < kSerialReads; ++read) {
        const std::optional<SerialNumber> serial = TryReadSerialD();
        if (!isConnected_) return Sighting::kGone;
        if (serial) return serial == serial_ ? Sighting::kConfirmed : Sighting::kGone;
    }
    return Sighting::kUnconfirmed;
}

/// The owner answers a new connection by closing sessions and loading mechanisms, which takes locks that come before
/// the storage's. So it hears of it only afterwards, and also when the probe ends in a refusal.
void TokenStorage::ProbeAndTellOwner(const std::function<void()>& theProbe) {
    std::exception_ptr failure;
    bool isNew = false;
    {
        const OperationGuard guard(*this);
        try {
            theProbe();
        } catch (...) {
            failure = std::current_exception();
        }
        isNew = std::exchange(isConnectionNew_, false);
    }
    if (isNew) owner_.OnConnected();
    if (failure) std::rethrow_exception(failure);
}

void TokenStorage::VerifyTokenPresent() {
    if (isBusy_) return;
    bool isLost = false;
    ProbeAndTellOwner([&] {
        if (!isConnected_) ConnectD();
        if (!isConnected_ || !isRecognized_) return;
        isLost = SightD() == Sighting::kGone;
        // Another token starts afresh.
        if (isLost && isConnected_) ConnectD();
    });
    if (!isLost) return;
    owner_.OnTokenLost();
    throw ulpk::Exception(CKR_DEVICE_REMOVED,
                          "TokenStorage::VerifyTokenPresent - the token has gone or been exchanged");
}

bool TokenStorage::IsKnownPresent() const {
    return isBusy_ || (isConnected_ && (!isRecognized_ || presenceTime_.IsFresh()));
}

bool TokenStorage::IsTokenPresentM() {
    if (IsKnownPresent()) return true;
    bool isPresent = false;
    ProbeAndTellOwner([&] { isPresent = IsTokenPresentD(); });
    return isPresent;
}

bool TokenStorage::IsTokenPresentD() {
    Sighting sighting = SightD();
    if (sighting == Sighting::kGone) {
        ulpk::Attempt([this] { ConnectD(); });
        sighting = SightD();
        if (sighting == Sighting::kGone) isConnected_ = false;
    }
    // An unconfirmed token is asked again at the next look.
    if (sighting != Sighting::kUnconfirmed) presenceTime_.Stamp();
    return isConnected_;
}

}  // namespace orb
