// Each piece of work is a whole operation on 1 MiB, from setting the key to the result. The S-boxes differ between
// the libraries, which changes nothing in the amount of work.
#include "bench/gost_bench.h"

#include <gcrypt.h>
#include <nettle/gosthash94.h>

#include <algorithm>
#include <memory>
#include <random>
#include <stdexcept>

#include "orbcrypt/dke.h"
#include "orbcrypt/g28147_cfb.h"
#include "orbcrypt/g28147_ecb.h"
#include "orbcrypt/g28147_hmac.h"
#include "orbcrypt/g28147_ofb.h"
#include "orbcrypt/g34311.h"

namespace bench {
namespace {

using orb::GostDirection;

constexpr size_t kSize = size_t{1} << 20;

std::vector<uint8_t> RandomBytes(size_t theSize) {
    std::vector<uint8_t> bytes(theSize);
    std::ranges::generate(bytes, std::mt19937(std::random_device()()));
    return bytes;
}

struct Data {
    Data() { orb::ExpandDke(orb::kDefaultDke, sbox); }

    std::vector<uint8_t> key = RandomBytes(orb::kGostKeySize);
    std::vector<uint8_t> iv = RandomBytes(orb::kGostIvSize);
    std::vector<uint8_t> input = RandomBytes(kSize);
    std::vector<uint8_t> output = std::vector<uint8_t>(kSize);
    orb::KExt sbox{};
};

void OurEcb(Data& theData) {
    orb::G28147EcbCtx ctx;
    g28147_ecb_init(ctx, GostDirection::kEncrypt, theData.key, theData.sbox);
    g28147_ecb_crypt(ctx, theData.input, theData.output);
}

void OurCounter(Data& theData) {
    orb::G28147OfbCtx ctx;
    g28147_ofb_init(ctx, theData.key, theData.iv, theData.sbox);
    g28147_ofb_crypt(ctx, theData.input, theData.output);
}

template <GostDirection kDirection>
void OurCfb(Data& theData) {
    orb::G28147CfbCtx ctx;
    g28147_cfb_init(ctx, kDirection, theData.key, theData.iv, theData.sbox);
    g28147_cfb_crypt(ctx, theData.input, theData.output);
}

void OurMac(Data& theData) {
    orb::G28147HmacCtx ctx;
    g28147_hmac_init(ctx, theData.key, theData.sbox);
    g28147_hmac_update(ctx, theData.input);
    g28147_hmac_final(ctx, theData.output);
}

void OurHash(Data& theData) {
    orb::G34311Ctx ctx;
    g34311_init(ctx, orb::GostHashZeroStartVector, theData.sbox);
    g34311_update(ctx, theData.input);
    g34311_final(ctx, theData.output);
}

void Check(gcry_error_t theError) {
    if (theError != 0) throw std::runtime_error(std::string("libgcrypt: ") + gcry_strerror(theError));
}

template <int kMode, auto kCrypt>
void GcryptCipher(Data& theData) {
    gcry_cipher_hd_t cipher = nullptr;
    Check(gcry_cipher_open(&cipher, GCRY_CIPHER_GOST28147, kMode, 0));
    Check(gcry_cipher_setkey(cipher, theData.key.data(), theData.key.size()));
    Check(gcry_cipher_setiv(cipher, theData.iv.data(), theData.iv.size()));
    Check(kCrypt(cipher, theData.output.data(), kSize, theData.input.data(), kSize));
    gcry_cipher_close(cipher);
}

void GcryptMac(Data& theData) {
    gcry_mac_hd_t mac = nullptr;
    size_t size = orb::kGostMacSize;
    Check(gcry_mac_open(&mac, GCRY_MAC_GOST28147_IMIT, 0, nullptr));
    Check(gcry_mac_setkey(mac, theData.key.data(), theData.key.size()));
    Check(gcry_mac_write(mac, theData.input.data(), kSize));
    Check(gcry_mac_read(mac, theData.output.data(), &size));
    gcry_mac_close(mac);
}

void NettleHash(Data& theData) {
    gosthash94_ctx ctx;
    gosthash94_init(&ctx);
    gosthash94_update(&ctx, kSize, theData.input.data());
    gosthash94_digest(&ctx, GOSTHASH94_DIGEST_SIZE, theData.output.data());
}

}  // namespace

std::vector<Comparison> GostComparisons() {
    gcry_check_version(nullptr);  // This is what initialises the library.
    const auto data = std::make_shared<Data>();
    const auto on = [data](void (*work)(Data&)) -> Work { return [data, work] { work(*data); }; };
    const Work gcryptEcb = on(GcryptCipher<GCRY_CIPHER_MODE_ECB, gcry_cipher_encrypt>);
    return {
        {"ECB", kSize, on(OurEcb), "libgcrypt ECB", gcryptEcb, 3},
        // libgcrypt lacks this counter mode. Its ECB does the same rounds and less besides.
        {"counter mode", kSize, on(OurCounter), "libgcrypt ECB", gcryptEcb, 3},
        {"CFB decryption", kSize, on(OurCfb<GostDirection::kDecrypt>), "libgcrypt CFB",
         on(GcryptCipher<GCRY_CIPHER_MODE_CFB, gcry_cipher_decrypt>), 3},
        {"CFB encryption", kSize, on(OurCfb<GostDirection::kEncrypt>), "libgcrypt CFB",
         on(GcryptCipher<GCRY_CIPHER_MODE_CFB, gcry_cipher_encrypt>), 1.05},
        {"MAC", kSize, on(OurMac), "libgcrypt IMIT", on(GcryptMac), 1.05},
        {"hash", kSize, on(OurHash), "Nettle gosthash94", on(NettleHash), 1.8},
    };
}

}  // namespace bench
