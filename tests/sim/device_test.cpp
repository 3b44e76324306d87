// The module's device layer and the simulated token were written apart; here every key command crosses between them.
#include <gtest/gtest.h>

#include "device/ulmira_token.h"
#include "sim/control.h"

namespace sim {
namespace {

TEST(DeviceOverStandIn, BothSidesOfTheWireAgree) {
    constexpr FileId kKeyFile = 180;
    const auto pin = pel::AsBytes("123456");
    const Bytes block(32, 0x20);
    StartOver();
    {
        UlmiraToken device;
        DeviceSession session{};
        ASSERT_EQ(device.Connect(0, platform::kShareShared), 0U);
        ASSERT_EQ(device.InitializeSO(pin, block, block), 0U);
        ASSERT_EQ(device.InitPin(pin, pin), 0U);
        ASSERT_EQ(device.OpenDevSession(session), 0U);
        ASSERT_EQ(device.LoginUser(session, pin), 0U);

        const auto result = [](auto command) {
            Bytes output(512);
            size_t length = output.size();
            EXPECT_EQ(command(output.data(), &length), 0U);
            output.resize(length);
            return output;
        };
        Bytes key;
        for (const EParamSet type : {EParamSet::kRsa2048, EParamSet::kDstu431}) {
            key = result([&](auto... out) { return device.GenerateKeyPair(session, type, kKeyFile, out...); });
            const Bytes signature =
                result([&](auto... out) { return device.GenerateSignature(session, kKeyFile, block, out...); });
            EXPECT_EQ(device.VerifySignature(session, type, key, signature, block), 0U);
            if (type != EParamSet::kRsa2048) continue;
            const Bytes plain(256, 0x42);
            const Bytes cipher = result([&](auto... out) { return device.Encrypt(session, type, key, plain, out...); });
            EXPECT_EQ(result([&](auto... out) { return device.Decrypt(session, kKeyFile, cipher, out...); }), plain);
        }
        EXPECT_EQ(device.LoadKey(session, EParamSet::kDstu431, block, kKeyFile), 0U);
        const Bytes sbox(64);
        const auto derive = [&](auto... out) {
            return device.DeriveKey(session, kKeyFile, key, true, sbox, 1, block, out...);
        };
        EXPECT_EQ(result(derive).size(), 32U);
        EXPECT_EQ(device.ClearDevSession(session), 0U);
    }
    EXPECT_EQ(GetUsage(), Usage{});
}

}  // namespace
}  // namespace sim
