// X.509 certificates.
#include "tests/host/fixture.h"
#include "tests/host/objects.h"

namespace test {
namespace {

using Certificate = TokenTest;

TEST_F(Certificate, IsReadBackAndFoundByEveryAttribute) {
    for (const bool isPrivate : {false, true}) {
        const Template full = FullCertificateTemplate().With({{CKA_PRIVATE, isPrivate}});
        Must(session_.Create(full).rv);

        Restart();
        const CK_OBJECT_HANDLE found = session_.FindOne(full);
        ExpectAttributes(found, full);
        for (Attribute other : full) {
            other.bytes[0] ^= 1;
            EXPECT_THAT(*session_.Find(full.With({other})), testing::Not(testing::Contains(found))) << other.type;
        }
    }
}

}  // namespace
}  // namespace test
