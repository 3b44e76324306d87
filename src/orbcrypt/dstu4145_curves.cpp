// The values that DSTU 4145-2002 gives for the four curves.
#include "orbcrypt/dstu4145_curves.h"

namespace orb {
namespace {

// Holds the domain parameters of the supported curves and gathers them into one table. The
// parameter code searches that table by set code, identifier or degree and compares an explicit
// curve with the row it finds. The comparison is byte for byte, so byte order and leading zeros
// matter here. The 163-bit values, for example, take 21 bytes, with three bits in the top one.
constexpr auto kB163 = HexBytes("215d45c1198a635e9203b40a21c82d2a460861ff05");
constexpr auto kOrder163 = HexBytes("0400000000000000000002bec12be2262d39bcf14d");
constexpr auto kBasePoint163 = HexBytes("be2358f3a3f8da297223c4a583e94cd75d5ff8e202");
// The field polynomial is x^163 + x^7 + x^6 + x^3 + 1. The terms are compared by position, so
// their order counts.
constexpr std::array kExponents163 = {3, 6, 7};

constexpr auto kB191 = HexBytes("03fcfe502748e027ff81496b8b0e89d5c42e9002216ec87b");
constexpr auto kOrder191 = HexBytes("40000000000000000000000069a779cac1dabc6788f7474f");
constexpr auto kBasePoint191 = HexBytes("2871ebda76fefcc2b5b958acd2a612794afff262b7144171");
// A single exponent marks a trinomial: x^191 + x^9 + 1.
constexpr std::array kExponents191 = {9};

constexpr auto kB257 = HexBytes("10bee3db6aea9e1f86578c45c12594ff942394a7d738f9187e6515017294f4ce01");
// The leading 00 keeps the DER INTEGER positive, because the next byte, 80, has its top bit set.
constexpr auto kOrder257 = HexBytes("00800000000000000000000000000000006759213af182e987d3e17714907d470d");
constexpr auto kBasePoint257 = HexBytes("b60fd2d8dce8a93423c6101bca91c47a007e6c300b26cd556c9b0e7d20ef292a00");
constexpr std::array kExponents257 = {12};

constexpr auto kB431 = HexBytes(
    "f3ca40c669a4da173149ca12c32dae186b53ac6bc6365997deaeae"
    "8ad2d888f9bfd53401694ef9c4273d8cfe6dc28f706a0f4910ce03");
constexpr auto kOrder431 = HexBytes(
    "3fffffffffffffffffffffffffffffffffffffffffffffffffffff"
    "ba3175458009a8c0a724f02f81aa8a1fcbaf80d90c7a95110504cf");
constexpr auto kBasePoint431 = HexBytes(
    "7c857c94c5433bfd991e17c22684065850a9a249ed7bc249ae5a4e"
    "878689f872ef7ad524082ec3038e9aede7ba6ba13381d979ba621a");
constexpr std::array kExponents431 = {1, 3, 5};

}  // namespace

// The extern declaration in the header gives this array external linkage; without it, constexpr
// would make the array local to this file. A signature size is twice the bytes of the order
// without its sign byte: 2 * 21 = 42 for degree 163, and 2 * 32 = 64 for degree 257.
constexpr std::array<Dstu4145Curve, 4> kDstu4145Curves = {{
    {.set = kDstu4145Set163,
     .oid = "1.2.804.2.1.1.1.1.3.1.1.2.0",
     .record = Dstu4145CurveParams163,
     .signatureSize = 42,
     .degree = 163,
     .exponents = kExponents163,
     .a = 1,
     .b = kB163,
     .order = kOrder163,
     .basePoint = kBasePoint163,
     .basePointBytesCompared = kBasePoint163.size() - 1},
    {.set = kDstu4145Set191,
     .oid = "1.2.804.2.1.1.1.1.3.1.1.2.4",
     .record = Dstu4145CurveParams191,
     .signatureSize = 48,
     .degree = 191,
     .exponents = kExponents191,
     .a = 1,
     .b = kB191,
     .order = kOrder191,
     .basePoint = kBasePoint191,
     .basePointBytesCompared = kBasePoint191.size() - 1},
    {.set = kDstu4145Set257,
     .oid = "1.2.804.2.1.1.1.1.3.1.1.2.6",
     .record = Dstu4145CurveParams257,
     .signatureSize = 64,
     .degree = 257,
     .exponents = kExponents257,
     .a = 0,
     .b = kB257,
     .order = kOrder257,
     .basePoint = kBasePoint257,
     .basePointBytesCompared = kBasePoint257.size()},
    {.set = kDstu4145Set431,
     .oid = "1.2.804.2.1.1.1.1.3.1.1.2.9",
     .record = Dstu4145CurveParams431,
     .signatureSize = 108,
     .degree = 431,
     .exponents = kExponents431,
     .a = 1,
     .b = kB431,
     .order = kOrder431,
     .basePoint = kBasePoint431,
     .basePointBytesCompared = kBasePoint431.size()},
}};

}  // namespace orb
