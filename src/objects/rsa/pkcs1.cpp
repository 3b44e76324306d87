// Building and taking apart PKCS#1 v1.5 blocks.
#include "objects/rsa/pkcs1.h"

#include <algorithm>
#include <functional>

#include "framework/session/session_frame.h"
#include "framework/slot/tok_random_generator.h"

namespace orb {
namespace {

using enum Pkcs1BlockType;
using ulpk::Require;

constexpr size_t kHeaderSize = 2;
constexpr size_t kFrameSize = kHeaderSize + 1;
constexpr size_t kMinPaddingSize = 8;
constexpr uint8_t kSignaturePadding = 0xFF;
constexpr int kMaxDrawsForAByte = 100000;

// RFC 8017, section 9.2, note 1. The last byte of each is the length of the hash.
constexpr uint8_t kSha1Prefix[] = {0x30, 0x21, 0x30, 0x09, 0x06, 0x05, 0x2B, 0x0E,
                                   0x03, 0x02, 0x1A, 0x05, 0x00, 0x04, 0x14};
constexpr uint8_t kSha256Prefix[] = {0x30, 0x31, 0x30, 0x0D, 0x06, 0x09, 0x60, 0x86, 0x48, 0x01,
                                     0x65, 0x03, 0x04, 0x02, 0x01, 0x05, 0x00, 0x04, 0x20};

qor::SafeBuffer MakeDigestInfo(pel::ByteView thePrefix, pel::ByteView theHash, const char* theRefusal) {
    Require(theHash.size() == thePrefix.back(), CKR_GENERAL_ERROR, theRefusal);
    qor::SafeBuffer info(thePrefix.size() + theHash.size());
    std::ranges::copy(theHash, std::ranges::copy(thePrefix, info.begin()).out);
    return info;
}

using RandomSource = std::function<void(pel::MutableByteView)>;

/// The token's random serves only the user. Encrypting to a public key needs no login, and without one the padding
/// comes from the module's own source.
RandomSource ChoosePaddingSource(ulpk::Token& theToken) {
    if (!theToken.IsUserLoggedIn()) return ulpk::GenerateModuleRandom;
    return [&theToken](pel::MutableByteView theOutput) { ulpk::TokRandomGenerator(theToken).Generate(theOutput); };
}

void DrawNonZeroByte(const RandomSource& theSource, uint8_t& theByte) {
    theByte = 0;
    for (int draw = 0; theByte == 0; ++draw) {
        Require(draw < kMaxDrawsForAByte, CKR_FUNCTION_FAILED);
        theSource({&theByte, 1});
    }
}

void FillPadding(ulpk::Token& theToken, Pkcs1BlockType theType, pel::MutableByteView thePadding) {
    switch (theType) {
        case kZeros:
            std::ranges::fill(thePadding, 0);
            return;
        case kSignature:
            std::ranges::fill(thePadding, kSignaturePadding);
            return;
        case kEncryption: {
            const RandomSource source = ChoosePaddingSource(theToken);
            for (uint8_t& byte : thePadding) DrawNonZeroByte(source, byte);
            return;
        }
    }
    throw ulpk::Exception(CKR_DATA_INVALID);
}

struct Block {
    Pkcs1BlockType type;
    pel::ByteView padding;
    pel::ByteView data;
};

Block SplitBlock(pel::ByteView theBlock, size_t theBlockSize) {
    Require(theBlock.size() == theBlockSize && theBlockSize >= kHeaderSize, CKR_DATA_LEN_RANGE);
    Require(theBlock[0] == 0, CKR_DATA_INVALID, "RSA Decrypted first byte should be 0");
    const Pkcs1BlockType type{theBlock[1]};
    Require(type != kZeros, CKR_DATA_INVALID, "RSA Decrypted block type 0 unsupported");
    Require(type == kSignature || type == kEncryption, CKR_DATA_INVALID, "RSA Decrypted block type is invalid");

    const pel::ByteView body = theBlock.subspan(kHeaderSize);
    const pel::ByteView padding(body.begin(), std::ranges::find(body, 0));
    Require(padding.size() + 1 < body.size(), CKR_DATA_INVALID, "RSA Decrypted block data invalid - no 0 mark found");
    return {type, padding, body.subspan(padding.size() + 1)};
}

}  // namespace

qor::SafeBuffer MakeSha1DigestInfo(pel::ByteView theHash) {
    return MakeDigestInfo(kSha1Prefix, theHash, "SHA-1 hash value should be 20 bytes");
}

qor::SafeBuffer MakeSha256DigestInfo(pel::ByteView theHash) {
    return MakeDigestInfo(kSha256Prefix, theHash, "");
}

qor::SafeBuffer FormatPkcs1v15Block(const ulpk::SessionFrame& theSession, Pkcs1BlockType theType, pel::ByteView theData,
                                    size_t theBlockSize) {
    Require(!theData.empty(), CKR_DATA_LEN_RANGE);
    const ulpk::TokenPtr token = theSession.GetToken();
    if (!token) throw ulpk::Exception(CKR_DEVICE_REMOVED, "Session's token absent");
    Require(theData.size() <= theBlockSize && theBlockSize - theData.size() >= kFrameSize + kMinPaddingSize,
            CKR_DATA_LEN_RANGE);

    qor::SafeBuffer block(theBlockSize);
    block.Fill(0);
    const pel::MutableByteView bytes(block);
    bytes[1] = static_cast<uint8_t>(theType);
    FillPadding(*token, theType, bytes.subspan(kHeaderSize, theBlockSize - kFrameSize - theData.size()));
    std::ranges::copy(theData, bytes.last(theData.size()).begin());
    return block;
}

qor::SafeBuffer ParsePkcs1v15Block(pel::ByteView theBlock, size_t theBlockSize) {
    return qor::SafeBuffer(SplitBlock(theBlock, theBlockSize).data);
}

qor::SafeBuffer ParsePkcs1v15Signature(pel::ByteView theBlock, size_t theBlockSize) {
    const auto [type, padding, data] = SplitBlock(theBlock, theBlockSize);
    const bool isAllFf = std::ranges::all_of(padding, [](uint8_t byte) { return byte == kSignaturePadding; });
    Require(type == kSignature && padding.size() >= kMinPaddingSize && isAllFf, CKR_DATA_INVALID);
    return qor::SafeBuffer(data);
}

}  // namespace orb
