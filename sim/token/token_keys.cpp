// The token's key commands. A key file holds the device key type and then the key as command 0xB0 imports it.
#include <memory>

#include "sim/crypto/dstu4145.h"
#include "sim/crypto/rsa.h"
#include "sim/token/token.h"

namespace sim {
namespace {

std::unique_ptr<Algorithm> AlgorithmOf(uint8_t theKeyType) {
    // clang-format off
    switch (theKeyType) {
        case 6:  return std::make_unique<Rsa>(1024);
        case 7:  return std::make_unique<Rsa>(1536);
        case 8:  return std::make_unique<Rsa>(2048);
        case 9:  return std::make_unique<Dstu4145>(kCurve163);
        case 10: return std::make_unique<Dstu4145>(kCurve191);
        case 11: return std::make_unique<Dstu4145>(kCurve257);
        case 12: return std::make_unique<Dstu4145>(kCurve431);
        case 13: return std::make_unique<Rsa>(512);
        default: throw Refusal{Status::kBadKeyType};
    }
    // clang-format on
}

struct StoredKey {
    std::unique_ptr<Algorithm> algorithm;
    ByteView value;
};

StoredKey ParseKeyFile(ByteView theFile) {
    FieldReader file(theFile);
    return {AlgorithmOf(file.U8()), file.TakeRest()};
}

Bytes Result(ByteView theValue) {
    return FieldWriter().U16Prefixed(theValue).Finish();
}

}  // namespace

uint8_t Token::TakeKeyFileId(Request& theRequest) {
    const uint8_t id = TakeFileId(theRequest);
    Require(id >= kFirstKeyFile, Status::kBadIndex);
    return id;
}

// A key that is already in the file is replaced: which files are free is for the module's index to say.
void Token::StoreKey(uint8_t theId, uint8_t theType, ByteView theKey) {
    Bytes content = FieldWriter().U8(theType).Put(theKey).Finish();
    memory_.RequireRoom(memory_.files.contains(theId) ? FindFile(theId).size() : 0, content.size());
    memory_.files[theId] = std::move(content);
}

Bytes Token::GenerateKeyPair(Request& theRequest) {
    const uint8_t type = theRequest.U8();
    const uint8_t id = TakeKeyFileId(theRequest);
    theRequest.End();
    const KeyPair pair = AlgorithmOf(type)->Generate();
    StoreKey(id, type, pair.privateKey);
    return Result(pair.publicKey);
}

Bytes Token::LoadKey(Request& theRequest) {
    const uint8_t type = theRequest.U8();
    const ByteView key = theRequest.U16Prefixed();
    const uint8_t id = TakeKeyFileId(theRequest);
    theRequest.End();
    AlgorithmOf(type)->CheckPrivateKey(key);
    StoreKey(id, type, key);
    return {};
}

Bytes Token::Sign(Request& theRequest) {
    const uint8_t id = TakeKeyFileId(theRequest);
    const ByteView data = theRequest.U16Prefixed();
    theRequest.End();
    const StoredKey key = ParseKeyFile(FindFile(id));
    return Result(key.algorithm->Sign(key.value, data));
}

Bytes Token::Verify(Request& theRequest) {
    const uint8_t type = theRequest.U8();
    const ByteView key = theRequest.U16Prefixed();
    const ByteView signature = theRequest.U16Prefixed();
    const ByteView data = theRequest.U16Prefixed();
    theRequest.End();
    Require(AlgorithmOf(type)->Verify(key, signature, data), Status::kBadSignature);
    return {};
}

Bytes Token::Encrypt(Request& theRequest) {
    const uint8_t type = theRequest.U8();
    const ByteView key = theRequest.U16Prefixed();
    const ByteView data = theRequest.U16Prefixed();
    theRequest.End();
    return Result(AlgorithmOf(type)->Encrypt(key, data));
}

Bytes Token::Decrypt(Request& theRequest) {
    const uint8_t id = TakeKeyFileId(theRequest);
    const ByteView data = theRequest.U16Prefixed();
    theRequest.End();
    const StoredKey key = ParseKeyFile(FindFile(id));
    return Result(key.algorithm->Decrypt(key.value, data));
}

Bytes Token::DeriveKey(Request& theRequest) {
    const uint8_t id = TakeKeyFileId(theRequest);
    const Agreement agreement{
        .peerKey = theRequest.U16Prefixed(),
        .withCofactor = theRequest.U8() != 0,
        .sbox = theRequest.U16Prefixed(),
        .counter = theRequest.U32(),
        .sharedInfo = theRequest.U16Prefixed(),
    };
    theRequest.End();
    const StoredKey key = ParseKeyFile(FindFile(id));
    return Result(key.algorithm->Agree(key.value, agreement));
}

}  // namespace sim
