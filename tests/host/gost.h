// The templates and parameters with which a host makes GOST 28147-89 keys.
#pragma once

#include "tests/host/session.h"

namespace test {

/// A CKA_GOST_SBOXES that holds the S-box.
Bytes SBoxValue(const Bytes& theSBox);
/// One that names it: the DER identifier 1.2.804.2.1.1.1.1.1.1.10.n. Numbers 1 to 10 are the standard S-boxes.
Bytes SBoxName(int theNumber);

/// For C_CreateObject. Like any secret key, it is a private token object unless more is said.
Template GostKey(const Bytes& theValue = Bytes(32, 0x5A));
Template GostKey(const Bytes& theValue, int theSBoxNumber);
/// Domain parameters that give the S-box the name of that number.
Template GostParams(int theNumber, const Bytes& theSBox);

/// CKM_DSTUDH_COFACTOR_DERIVE. The mechanism points into the two values, which must outlive it.
Mechanism DstuDerivation(const Bytes& theEcPoint, const Bytes& theSharedData = {});

}  // namespace test
