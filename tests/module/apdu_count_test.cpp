// On hardware the APDUs are the cost of an operation, so their number is part of its behaviour.
#include "tests/host/dstu4145.h"
#include "tests/host/fixture.h"
#include "tests/host/gost.h"
#include "tests/host/objects.h"
#include "tests/host/rsa.h"

namespace test {
namespace {

using ApduCount = TokenTest;

TEST_F(ApduCount, WithWarmCachesOnlyASignatureReachesTheToken) {
    Must(GenerateDstuPair(session_).rv);
    ImportRsaPair(session_);
    Must(session_.Create(GostKey()).rv);
    Must(session_.Create(DataTemplate()).rv);
    Restart();
    const auto dstuKey = session_.FindOne({{CKA_CLASS, CKO_PRIVATE_KEY}, {CKA_KEY_TYPE, CKK_DSTU4145}});
    const auto rsaKey = session_.FindOne({{CKA_CLASS, CKO_PRIVATE_KEY}, {CKA_KEY_TYPE, CKK_RSA}});
    const auto gostKey = session_.FindOne({{CKA_CLASS, CKO_SECRET_KEY}});
    const Bytes input(32, 1);

    const struct {
        const char* name;
        size_t apdus;
        std::function<CK_RV()> run;
    } operations[] = {
        {"DSTU 4145 signature", 1, [&] { return session_.Sign(CKM_DSTU4145_WITH_GOST34311, dstuKey, input).rv; }},
        {"RSA signature", 1, [&] { return session_.Sign(CKM_RSA_PKCS, rsaKey, input).rv; }},
        {"search", 0,
         [&] {
             return session_.Find({{CKA_LABEL, "note"}}).rv;
         }},
        {"GOST digest", 0, [&] { return session_.Digest(CKM_GOST34311, input).rv; }},
        {"SHA-256 digest", 0, [&] { return session_.Digest(CKM_SHA256, input).rv; }},
        {"GOST encryption", 0, [&] { return session_.Encrypt(CKM_GOST28147_CFB, gostKey, input).rv; }},
    };
    for (const auto& operation : operations) {
        SCOPED_TRACE(operation.name);
        ASSERT_EQ(operation.run(), CKR_OK);
        TakeCommands();
        EXPECT_EQ(operation.run(), CKR_OK);
        EXPECT_THAT(TakeCommands(), testing::SizeIs(operation.apdus));
    }
}

}  // namespace
}  // namespace test
