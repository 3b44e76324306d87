// PIN hashes, the accounting of file space, and the image in which a token goes to disk.
#include "sim/token/memory.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "sim/crypto/entropy.h"
#include "sim/crypto/gcrypt.h"
#include "sim/fields.h"

namespace sim {
namespace {

constexpr size_t kSaltSize = 16;
constexpr size_t kSerialSize = 16;
constexpr std::array<uint8_t, 8> kImageMagic = {'U', 'l', 'v', 'S', 'i', 'm', '0', '1'};

}  // namespace

// An empty PIN is refused before either field changes. The salt is drawn anew each time, so
// setting the same PIN twice gives different hashes; a hash that is not empty is what IsSet looks
// for.
void StoredPin::Set(ByteView thePin) {
    Require(!thePin.empty(), Status::kBadLength);
    salt = RandomBytes(kSaltSize);
    hash = SaltedHash(salt, thePin);
}

void StoredPin::Verify(ByteView thePin) const {
    // Without this, an unset PIN would be reported as a wrong one.
    Require(IsSet(), Status::kPinNotSet);
    Require(SaltedHash(salt, thePin) == hash, Status::kWrongPin);
}

Memory Memory::Blank(const TokenModel& theModel) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    Memory memory;
    memory.model = theModel;
    // The 16 digits divide the 256 byte values evenly, so each is equally likely: 0x3F is 63, and
    // 63 % 16 = 15 gives 'F'.
    for (const uint8_t byte : RandomBytes(kSerialSize)) memory.serial.push_back(kDigits[byte % kDigits.size()]);
    return memory;
}

// Parse reads the fields in this very order, so a change here needs its twin there. The map yields
// files by ascending id, so equal contents give equal images, on which TokenFolder::Save relies to
// skip a write.
Bytes Memory::Serialise() const {
    FieldWriter image;
    image.Put(kImageMagic).U8(model.hardwareMajor).U8(model.hardwareMinor).U32(model.randomValueLength).U32(capacity);
    for (const Bytes* field : {&serial, &label, &soPin.salt, &soPin.hash, &userPin.salt, &userPin.hash}) {
        image.U8Prefixed(*field);
    }
    image.U16(files.size());
    for (const auto& [id, content] : files) image.U8(id).U16Prefixed(content);
    return image.Finish();
}

std::optional<Memory> Memory::Parse(ByteView theImage) try {
    FieldReader image(theImage);
    if (!std::ranges::equal(image.Take(kImageMagic.size()), kImageMagic)) return std::nullopt;
    Memory memory;
    // Braces evaluate their elements from left to right, so the three reads follow the image's
    // order.
    memory.model = {image.U8(), image.U8(), image.U32()};
    memory.capacity = image.U32();
    for (Bytes* field : {&memory.serial, &memory.label, &memory.soPin.salt, &memory.soPin.hash, &memory.userPin.salt,
                         &memory.userPin.hash}) {
        *field = ToBytes(image.U8Prefixed());
    }
    for (uint32_t left = image.U16(); left > 0; --left) {
        const uint8_t id = image.U8();
        memory.files[id] = ToBytes(image.U16Prefixed());
    }
    image.End();
    return memory;
} catch (const Refusal&) {
    return std::nullopt;
}

size_t Memory::Used() const {
    size_t used = 0;
    for (const auto& [id, content] : files) used += content.size();
    return used;
}

void Memory::RequireRoom(size_t theOldSize, size_t theNewSize) const {
    // With a capacity of 1000 and 900 in use, growing a file from 100 to 200 just fits, while 250
    // would need 1050 and is refused. The first test lets a file shrink even when the token is
    // overfull, and keeps the unsigned subtraction from wrapping.
    Require(theNewSize <= theOldSize || Used() + (theNewSize - theOldSize) <= capacity, Status::kMemoryFull);
}

}  // namespace sim
