// The templates with which a host makes DSTU 4145 keys. A curve is named by its degree.
#pragma once

#include "tests/host/session.h"

namespace test {

inline constexpr int kDstuDegrees[] = {163, 191, 257, 431};

/// A CKA_EC_PARAMS that names the curve, and carries the S-box for hashing unless that is empty.
Bytes DstuParams(int theDegree, const Bytes& theSBox);
/// With S-box No. 1, as the token's own domain parameters have it.
Bytes DstuParams(int theDegree = 257);
/// From a compressed point to its CKA_EC_POINT.
Bytes DstuEcPoint(const Bytes& thePoint);

/// For C_CreateObject.
Template DstuPublicKey(int theDegree, const Bytes& thePoint);
Template DstuPrivateKey(int theDegree, const Bytes& theValue);

/// The templates are added to one that names the curve, and to an empty one.
Result<KeyPair> GenerateDstuPair(const Session& theSession, int theDegree = 257, const Template& thePublic = {},
                                 const Template& thePrivate = {});

}  // namespace test
