// Wrapping and unwrapping a key's value.
#include "objects/gost/gost_key_wrap.h"

#include "cryptoki/exception.h"
#include "objects/gost/mac_check.h"
#include "orbcrypt/dke.h"
#include "orbcrypt/g28147_cfb.h"

namespace orb {
namespace {

/// RFC 3217, section 3.1.
constexpr auto kFixedIv = HexBytes("4adda22c79e82105");

/// The bytes between the two encryptions.
struct Inner : Scratch<std::array<uint8_t, kGostWrappedKeySize>> {
    // These are views into one array of 8 + 32 + 4 = 44 bytes: the IV at 0 to 7, the key at 8 to
    // 39, the MAC at 40 to 43. Writing through them fills the array.
    auto Iv() { return std::span(*this).first<kGostIvSize>(); }
    auto KeyAndMac() { return std::span(*this).subspan<kGostIvSize>(); }
    auto Key() { return KeyAndMac().first(kGostKeySize); }
    auto Mac() { return std::span(*this).last<kGostMacSize>(); }
};

}  // namespace

GostKeyWrap::GostKeyWrap(pel::ByteView theKek, pel::ByteView theDke) : kek_(theKek) {
    // The S-box is expanded here, so theDke need not outlive the constructor, unlike the key.
    ExpandDke(theDke, sbox_);
}

void GostKeyWrap::Cfb(GostDirection theDirection, pel::ByteView theIv, pel::ByteView theInput,
                      pel::MutableByteView theOutput) const {
    Scratch<G28147CfbCtx> context{};
    g28147_cfb_init(context, theDirection, kek_, theIv, sbox_);
    g28147_cfb_crypt(context, theInput, theOutput);
}

void GostKeyWrap::Mac(pel::ByteView theKey, pel::MutableByteView theMac) const {
    Scratch<G28147HmacCtx> context{};
    g28147_hmac_init(context, kek_, sbox_);
    g28147_hmac_update(context, theKey);
    g28147_hmac_final(context, theMac);
}

void GostKeyWrap::Wrap(pel::ByteView theKey, pel::ByteView theIv, pel::MutableByteView theWrapped) const {
    Inner inner{};
    std::ranges::copy(theIv, inner.Iv().begin());
    std::ranges::copy(theKey, inner.Key().begin());
    // The MAC must be in place before the next line, which encrypts key and MAC together over
    // themselves.
    Mac(theKey, inner.Mac());
    Cfb(GostDirection::kEncrypt, theIv, inner.KeyAndMac(), inner.KeyAndMac());
    // Byte 0 becomes byte 43, so the IV now lies at the end, and the outer pass has already fed
    // back the encrypted MAC and key when it gets there.
    pel::ReverseBuffer(inner);
    Cfb(GostDirection::kEncrypt, kFixedIv, inner, theWrapped);
}

qor::SafeBuffer GostKeyWrap::Unwrap(pel::ByteView theWrapped) const {
    Inner inner{};
    Cfb(GostDirection::kDecrypt, kFixedIv, theWrapped, inner);
    pel::ReverseBuffer(inner);
    // The IV can be read only now, after the outer layer is off and the order is restored.
    Cfb(GostDirection::kDecrypt, inner.Iv(), inner.KeyAndMac(), inner.KeyAndMac());
    GostMac mac{};
    Mac(inner.Key(), mac);
    // Compared before the key is copied out, so a mismatch throws and returns no key bytes.
    ulpk::Require(MacEquals(mac, inner.Mac()), CKR_SIGNATURE_INVALID, "invalid MAC");
    return qor::SafeBuffer(inner.Key());
}

}  // namespace orb
