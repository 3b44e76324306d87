// The ten standard GOST 28147-89 S-boxes (DKE No. 1 to 10 of Ukrainian instruction No. 114 of 2007) and their names.
// Index i of each array is S-box No. i + 1.
#pragma once

#include "orbcrypt/constant_bytes.h"
#include "pel2/pel/buffer.h"

namespace orb {

/// A DKE packs the eight boxes into 64 bytes: the box of the four least significant bits first, and each box's
/// sixteen entries in input order, high nibble first.
inline constexpr size_t kDkeSize = 64;
/// A DKE as a DER OCTET STRING.
inline constexpr size_t kDkeRecordSize = 2 + kDkeSize;
inline constexpr size_t kGostSBoxCount = 10;

inline constexpr std::array<std::array<uint8_t, kDkeRecordSize>, kGostSBoxCount> GostSBoxTables = {
    HexBytes("0440"
             "a9d6eb45f13c708280c4967b231f5eadf658eba4c037291d38d96bf025ca4e17"
             "f8e9720dc615b43a28975f0bc1dea36438b564ea2c179fd0123e6db8fac57904"),
    HexBytes("0440"
             "e937f4cb6ad10582adc76e81f3b409524b1f92ec6a87350d451c7e92afbd0863"
             "cb39f04572ed1a86873a96e5d04c12fbf0e68d59a31c4b7243ed502b1a769f8c"),
    HexBytes("0440"
             "d91e72c54b6f38a0786b034d95feac21a53c98d64fe02b17bac1569e2df70438"
             "5b30f9e41c862a7d43bd1f827ec9a065378b1e50d4ca29f66dcab793fe120845"),
    HexBytes("0440"
             "9c3d76e1a2048f5ba5be760c28f4d3914c30d2eb7f5918a63945e786d02fbca1"
             "29cfdb41753e68a0e5db1942f8703ca6e65a9d48bc0371f219cb76832fe05a4d"),
    HexBytes("0440"
             "34d8c7a20e9fb156c76938b5fa0d421ee487b3ac1269df05396d8fa27ec0b415"
             "5ca721fde3b4089618be74a0c35d9f629bad5e23064cf178e9185fb062c7a4d3"),
    HexBytes("0440"
             "fc96e21b0d4a7835ec5074a3261d9bf856d9bea3f281407c1f742ec36b9805ad"
             "f9e6d158423cab07b0d7ce142368a5f97ef8d0b3a1429c6515eb2c38a097f64d"),
    HexBytes("0440"
             "fda5c01692e73b4825a0691fd47eb38c3e4b5912f68d70ac4ab9f2e5d13607c8"
             "f65897cb0a3124decbf451e908d2a736d248bc13a59e7f06150f6a3e72cdb894"),
    HexBytes("0440"
             "e4b2875c9d031f6a3eca62d198740f5b52871fe64db0a3c9ca7de3029516b4f8"
             "63f709a8bc4152de6df15380bae49c272fc5b13e06da7948305c8fdeb629714a"),
    HexBytes("0440"
             "90bc243fd6e1a758350f87ecda16b249845aebd6cf79312054f0cba91e8632d7"
             "7c3068eb1fda9524743b6a819ced0f257e9f1483bd026a5ce28f307cbd15649a"),
    HexBytes("0440"
             "8469bc1237e0daf57d18ae4f90632cb5c8d1a29634e75f0b2b34c79df8501ea6"
             "83daef5147bc20694c9bea76350f128d58e7301da692fbc4a3590d78c416bf2e"),
};

inline constexpr std::array<std::string_view, kGostSBoxCount> kGostSBoxOidTexts = {
    "1.2.804.2.1.1.1.1.1.1.10.1",  "1.2.804.2.1.1.1.1.1.1.10.2", "1.2.804.2.1.1.1.1.1.1.10.3",
    "1.2.804.2.1.1.1.1.1.1.10.4",  "1.2.804.2.1.1.1.1.1.1.10.5", "1.2.804.2.1.1.1.1.1.1.10.6",
    "1.2.804.2.1.1.1.1.1.1.10.7",  "1.2.804.2.1.1.1.1.1.1.10.8", "1.2.804.2.1.1.1.1.1.1.10.9",
    "1.2.804.2.1.1.1.1.1.1.10.10",
};

/// The same identifiers in DER.
inline constexpr auto GostSBoxOids = []() consteval {
    std::array<std::array<uint8_t, 14>, kGostSBoxCount> oids{};
    for (size_t i = 0; i < oids.size(); ++i) {
        oids[i] = HexBytes("060c2a8624020101010101010a00");
        oids[i].back() = static_cast<uint8_t>(i + 1);
    }
    return oids;
}
();

/// S-box No. 1, for whatever names none.
inline constexpr pel::ByteView kDefaultDke = pel::ByteView(GostSBoxTables[0]).last(kDkeSize);

}  // namespace orb
