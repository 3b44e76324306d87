// Each piece of work is a whole operation on 1 MiB, from setting the key to the result. The S-boxes differ between
// the libraries, which changes nothing in the amount of work.
#include <gcrypt.h>
#include <nettle/gosthash94.h>

#include <stdexcept>

#include "bench/benchmarks.h"
#include "bench/session.h"

namespace bench {
namespace {

// Sets GOST encryption, MAC and hash through the module beside libgcrypt and Nettle. AddGostSpeeds
// builds one Data, whose session, keys and buffers all the rows share, and wraps each pair of
// functions into closures that keep it alive. The rows overwrite the same output, so they must run
// one after another.
constexpr size_t kSize = size_t{1} << 20;
constexpr size_t kKeySize = 32;
constexpr size_t kIvSize = 8;
constexpr size_t kMacSize = 4;

struct Data {
    explicit Data(const Module& theModule) : session(theModule) {}

    Session session;
    // Initialised through the session, which therefore has to be declared above it.
    CK_OBJECT_HANDLE ourKey = session.CreateGostKey();
    Bytes key = RandomBytes(kKeySize);
    Bytes iv = RandomBytes(kIvSize);
    Bytes input = RandomBytes(kSize);
    // The ciphers fill it whole, while the MAC and the hashes write only its first bytes.
    Bytes output = Bytes(kSize);
};

// Encrypt, Decrypt and Sign of Session have one signature, so a pointer to any of them fits.
// Digest takes no key and needs a function of its own.
template <CK_MECHANISM_TYPE kMechanism, auto kOperation>
void Ours(Data& theData) {
    (theData.session.*kOperation)(kMechanism, theData.ourKey, theData.input, theData.output);
}

void OurHash(Data& theData) {
    theData.session.Digest(CKM_GOST34311, theData.input, theData.output);
}

// libgcrypt returns zero for success. A failed call has to stop the run, or it would be timed as
// fast work.
void CheckGcrypt(gcry_error_t theError) {
    if (theError != 0) throw std::runtime_error(std::string("libgcrypt: ") + gcry_strerror(theError));
}

template <int kMode, auto kCrypt>
void GcryptCipher(Data& theData) {
    // The handle is opened and closed within the work, so the key setup is timed here as it is on
    // our side.
    gcry_cipher_hd_t cipher = nullptr;
    CheckGcrypt(gcry_cipher_open(&cipher, GCRY_CIPHER_GOST28147, kMode, 0));
    CheckGcrypt(gcry_cipher_setkey(cipher, theData.key.data(), theData.key.size()));
    // The IV matters to CFB alone. ECB shares the template and makes no use of it.
    CheckGcrypt(gcry_cipher_setiv(cipher, theData.iv.data(), theData.iv.size()));
    CheckGcrypt(kCrypt(cipher, theData.output.data(), kSize, theData.input.data(), kSize));
    gcry_cipher_close(cipher);
}

void GcryptMac(Data& theData) {
    gcry_mac_hd_t mac = nullptr;
    // Goes in as the room for the MAC and comes back as the length written. It starts at 4 in each
    // round.
    size_t size = kMacSize;
    CheckGcrypt(gcry_mac_open(&mac, GCRY_MAC_GOST28147_IMIT, 0, nullptr));
    CheckGcrypt(gcry_mac_setkey(mac, theData.key.data(), theData.key.size()));
    CheckGcrypt(gcry_mac_write(mac, theData.input.data(), kSize));
    CheckGcrypt(gcry_mac_read(mac, theData.output.data(), &size));
    gcry_mac_close(mac);
}

void NettleHash(Data& theData) {
    gosthash94_ctx ctx;
    gosthash94_init(&ctx);
    gosthash94_update(&ctx, kSize, theData.input.data());
    gosthash94_digest(&ctx, GOSTHASH94_DIGEST_SIZE, theData.output.data());
}

}  // namespace

void AddGostSpeeds(Report& theReport, const Module& theModule) {
    gcry_check_version(nullptr);  // This is what initialises the library.
    const auto data = std::make_shared<Data>(theModule);
    const auto add = [&](const char* name, auto ours, const char* peerName, auto peer, double target) {
        theReport.comparisons.push_back(
            {name, kSize, Unit::kBytes, [=] { ours(*data); }, peerName, [=] { peer(*data); }, target});
    };
    // One instance serves as the peer in two rows.
    const auto gcryptEcb = GcryptCipher<GCRY_CIPHER_MODE_ECB, gcry_cipher_encrypt>;
    add("C_Encrypt, ECB", Ours<CKM_GOST28147_ECB, &Session::Encrypt>, "libgcrypt ECB", gcryptEcb, 3);
    // libgcrypt lacks this counter mode. Its ECB does the same rounds and less besides.
    add("C_Encrypt, counter mode", Ours<CKM_GOST28147_CNT, &Session::Encrypt>, "libgcrypt ECB", gcryptEcb, 3);
    // When decrypting CFB, all the ciphertext is known beforehand, so blocks can be worked on side
    // by side. When encrypting, each block needs the ciphertext of the one before. The targets are
    // 3 here and 1.05 there.
    add("C_Decrypt, CFB", Ours<CKM_GOST28147_CFB, &Session::Decrypt>, "libgcrypt CFB",
        GcryptCipher<GCRY_CIPHER_MODE_CFB, gcry_cipher_decrypt>, 3);
    add("C_Encrypt, CFB", Ours<CKM_GOST28147_CFB, &Session::Encrypt>, "libgcrypt CFB",
        GcryptCipher<GCRY_CIPHER_MODE_CFB, gcry_cipher_encrypt>, 1.05);
    add("C_Sign, GOST MAC", Ours<CKM_GOST28147_MAC, &Session::Sign>, "libgcrypt IMIT", GcryptMac, 1.05);
    add("C_Digest, GOST hash", OurHash, "Nettle gosthash94", NettleHash, 1.8);
}

}  // namespace bench
