// Templates for the fixed RSA keys of tests/data: 512, 1024, 1536 or 2048 bits. Both make token objects.
#pragma once

#include "tests/host/session.h"

namespace test {

Template RsaPublicKey(int theBits = 1024);
Template RsaPrivateKey(int theBits = 1024);

/// Creates both halves, with the given attributes added.
KeyPair ImportRsaPair(const Session& theSession, int theBits = 1024, const Template& thePublic = {},
                      const Template& thePrivate = {});

}  // namespace test
