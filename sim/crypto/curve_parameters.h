// The four curves of DSTU 4145-2002 that the token knows.
#pragma once

#include "sim/crypto/binary_field.h"

namespace sim {

/// y^2 + xy = x^3 + ax^2 + b. The texts are hexadecimal numbers.
struct CurveParameters {
    unsigned degree;
    std::array<unsigned, 3> middleTerms;
    Element a;
    unsigned cofactor;
    const char* b;
    const char* order;
    const char* baseX;
    const char* baseY;
};

inline constexpr CurveParameters kCurve163 = {
    .degree = 163,
    .middleTerms = {3, 6, 7},
    .a = kOne,
    .cofactor = 2,
    .b = "5ff6108462a2dc8210ab403925e638a19c1455d21",
    .order = "400000000000000000002bec12be2262d39bcf14d",
    .baseX = "2e2f85f5dd74ce983a5c4237229daf8a3f35823be",
    .baseY = "3826f008a8c51d7b95284d9d03ff0e00ce2cd723a",
};

inline constexpr CurveParameters kCurve191 = {
    .degree = 191,
    .middleTerms = {9},
    .a = kOne,
    .cofactor = 2,
    .b = "7bc86e2102902ec4d5890e8b6b4981ff27e0482750fefc03",
    .order = "40000000000000000000000069a779cac1dabc6788f7474f",
    .baseX = "714114b762f2ff4a7912a6d2ac58b9b5c2fcfe76daeb7129",
    .baseY = "29c41e568b77c617efe5902f11db96fa9613cd8d03db08da",
};

inline constexpr CurveParameters kCurve257 = {
    .degree = 257,
    .middleTerms = {12},
    .a = kZero,
    .cofactor = 4,
    .b = "1cef494720115657e18f938d7a7942394ff9425c1458c57861f9eea6adbe3be10",
    .order = "800000000000000000000000000000006759213af182e987d3e17714907d470d",
    .baseX = "2a29ef207d0e9b6c55cd260b306c7e007ac491ca1b10c62334a9e8dcd8d20fb7",
    .baseY = "10686d41ff744d4449fccf6d8eea03102e6812c93a9d60b978b702cf156d814ef",
};

inline constexpr CurveParameters kCurve431 = {
    .degree = 431,
    .middleTerms = {1, 3, 5},
    .a = kOne,
    .cofactor = 2,
    .b = "3ce10490f6a708fc26dfe8c3d27c4f94e690134d5bff988d8d28aa"
         "eaede975936c66bac536b18ae2dc312ca493117daa469c640caf3",
    .order =
        "3fffffffffffffffffffffffffffffffffffffffffffffffffffff"
        "ba3175458009a8c0a724f02f81aa8a1fcbaf80d90c7a95110504cf",
    .baseX =
        "1a62ba79d98133a16bbae7ed9a8e03c32e0824d57aef72f8898687"
        "4e5aae49c27bed49a2a95058068426c2171e99fd3b43c5947c857d",
    .baseY =
        "70b5e1e14031c1f70bbefe96bdde66f451754b4ca5f48da241f331"
        "aa396b8d1839a855c1769b1ea14ba53308b5e2723724e090e02db9",
};

}  // namespace sim
