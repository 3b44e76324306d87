// The mechanisms and built-in domain parameters that each model of token offers.
#include <array>
#include <map>

#include "tests/common/known_answers.h"
#include "tests/host/dstu4145.h"
#include "tests/host/fixture.h"
#include "tests/host/gost.h"

namespace test {
namespace {

/// By type: the least key size, the greatest, and the flags.
using Mechanisms = std::map<CK_MECHANISM_TYPE, std::array<CK_ULONG, 3>>;

struct Model {
    const char* name;
    sim::ReaderSetup reader;
    CK_ULONG leastRsaBits;  ///< 0 without RSA.
    bool hasGost;
    std::vector<int> degrees;

    Mechanisms GetMechanisms() const {
        Mechanisms all{{0x80420021, {0, 0, 0x400}},
                       {0x80420031, {163, 509, 0x2E02801}},
                       {0x80420032, {163, 509, 0x2E02801}},
                       {0x80420042, {163, 509, 0x2E10001}}};
        if (hasGost) {
            all.insert({{0x80420011, {32, 32, 0x300}},
                        {0x80420012, {32, 32, 0x300}},
                        {0x80420013, {32, 32, 0x300}},
                        {0x80420014, {32, 32, 0x2800}},
                        {0x80420016, {32, 32, 0x60000}},
                        {0x80420041, {32, 32, 0x8000}},
                        {0x80420044, {163, 509, 0x680000}}});
        }
        if (leastRsaBits != 0) {
            all.insert({{CKM_RSA_PKCS_KEY_PAIR_GEN, {leastRsaBits, 2048, 0x10001}},
                        {CKM_RSA_PKCS, {leastRsaBits, 2048, 0x67B01}},
                        {CKM_RSA_X_509, {leastRsaBits, 2048, 0x7B01}},
                        {CKM_SHA1_RSA_PKCS, {leastRsaBits, 2048, 0x2801}},
                        {CKM_SHA256_RSA_PKCS, {leastRsaBits, 2048, 0x2801}},
                        {CKM_SHA_1, {0, 0, 0x400}},
                        {CKM_SHA256, {0, 0, 0x400}}});
        }
        return all;
    }
};

std::vector<Model> Models() {
    using enum sim::Family;
    return {
        {"first family 4.15", {kFirst, {4, 15}}, 512, true, {163, 191, 257, 431}},
        {"first family 2.0", {kFirst, {2, 0}}, 1024, true, {163, 191, 257}},
        {"first family 3.0, without GOST", {kFirst, {3, 0}}, 1024, false, {163, 191, 257}},
        {"second family 3.0", {kSecond, {3, 0}}, 0, true, {257}},
        {"second family 4.15", {kSecond, {4, 15}}, 0, true, {257}},
    };
}

using Catalogue = TokenTest;

TEST_F(Catalogue, EachModelListsItsMechanismsInAscendingOrder) {
    for (const Model& model : Models()) {
        SCOPED_TRACE(model.name);
        StartWith(model.reader);
        CK_MECHANISM_INFO info{};
        EXPECT_EQ(C_GetMechanismInfo(0, CKM_DSTUDH_DERIVE, &info), CKR_MECHANISM_INVALID);

        CK_ULONG count = 0;
        Must(C_GetMechanismList(0, nullptr, &count));
        std::vector<CK_MECHANISM_TYPE> types(count);
        Must(C_GetMechanismList(0, types.data(), &count));
        EXPECT_TRUE(std::ranges::is_sorted(types));
        Mechanisms offered;
        for (const CK_MECHANISM_TYPE type : types) {
            Must(C_GetMechanismInfo(0, type, &info));
            offered[type] = {info.ulMinKeySize, info.ulMaxKeySize, info.flags};
        }
        EXPECT_THAT(offered, testing::ContainerEq(model.GetMechanisms()));
    }
}

TEST_F(Catalogue, EachModelShowsItsCurvesAndSBoxesWithoutALogin) {
    const std::map<int, std::string> lastArcs{{163, "0"}, {191, "4"}, {257, "6"}, {431, "9"}};
    const Template builtIn{{CKA_CLASS, CKO_DOMAIN_PARAMETERS},
                           {CKA_TOKEN, true},
                           {CKA_PRIVATE, false},
                           {CKA_LOCAL, true},
                           {CKA_MODIFIABLE, false},
                           {CKA_COPYABLE, false}};
    for (const Model& model : Models()) {
        SCOPED_TRACE(model.name);
        StartWith(model.reader);
        Must(C_Logout(session_));
        const auto expectObject = [&](const std::string& label, const Template& attributes) {
            ExpectAttributes(session_.FindOne({{CKA_LABEL, label.c_str()}}), builtIn.With(attributes));
        };
        for (const int degree : model.degrees) {
            expectObject("1.2.804.2.1.1.1.1.3.1.1.2." + lastArcs.at(degree),
                         {{CKA_KEY_TYPE, CKK_DSTU4145}, {CKA_EC_PARAMS, DstuParams(degree)}});
        }
        const int sboxCount = model.hasGost ? 10 : 0;
        for (int number = 1; number <= sboxCount; ++number)
            expectObject("1.2.804.2.1.1.1.1.1.1.10." + std::to_string(number), GostParams(number, SBox(number)));
        EXPECT_EQ((*session_.Find({{CKA_TOKEN, true}})).size(), model.degrees.size() + sboxCount);
    }
}

TEST_F(Catalogue, ATokenWithoutGostSupportTakesNoGostObjects) {
    StartWith({.token = {.hardwareMajor = 3}});
    EXPECT_EQ(session_.Create(GostKey()).rv, CKR_ATTRIBUTE_VALUE_INVALID);
    EXPECT_EQ(session_.Create(GostParams(11, SBox(1))).rv, CKR_ATTRIBUTE_VALUE_INVALID);
    EXPECT_EQ(session_.GenerateKey(CKM_GOST28147_KEY_GEN, {}).rv, CKR_MECHANISM_INVALID);
}

}  // namespace
}  // namespace test
