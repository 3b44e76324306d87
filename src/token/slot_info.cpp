// CK_SLOT_INFO: what the reader says about itself, or what stands in when it says nothing.
#include "token/product.h"
#include "token/slot.h"
#include "token/storage/reader_attributes.h"
#include "token/token.h"

namespace orb {

/// A reader that fails does not fail the call; it costs the slot its token object.
std::optional<std::string> Slot::ReadReaderAttribute(uint32_t theId) {
    const qor::Guard guard(GetMutex());
    const std::shared_ptr<Token> token = GetOwnToken();
    try {
        return token ? token->GetStorage().GetReaderAttributeM(theId) : std::nullopt;
    } catch (const std::exception&) {
        DropToken();
        return std::nullopt;
    }
}

std::optional<std::string> Slot::ReadReaderText(uint32_t theId) {
    const std::optional<std::string> text = ReadReaderAttribute(theId);
    return text ? std::optional(text->substr(0, text->find('\0'))) : std::nullopt;
}

std::string Slot::GetDescription() {
    const std::string fallback =
        !reader_.name.empty() ? reader_.name : kSlotDescription + (" #" + std::to_string(GetId()));
    return ReadReaderText(kReaderFriendlyName).value_or(fallback);
}

std::string Slot::GetManufacturerId() {
    return ReadReaderText(kReaderVendorName).value_or(!reader_.name.empty() ? reader_.name : kManufacturer);
}

std::string Slot::GetReaderSerial() {
    return ReadReaderText(kReaderSerialNumber).value_or("");
}

CK_VERSION Slot::GetHardwareVersion() {
    const std::optional<uint32_t> word =
        storage::ParseNumber(pel::AsBytes(ReadReaderAttribute(kReaderVersion).value_or("")));
    if (!word) return {0, 0};
    const CK_VERSION version = UnpackVersion(*word);
    const bool isUnnumbered = version.major == 0 && version.minor == 0;
    return isUnnumbered && reader_.name.starts_with(kFirstFamilyPrefix) ? CK_VERSION{1, 0} : version;
}

}  // namespace orb
