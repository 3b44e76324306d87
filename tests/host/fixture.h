// Where the stories of a host begin.
#pragma once

#include <gmock/gmock.h>

#include "sim/control.h"
#include "tests/host/session.h"
#include "tests/host/test_clock.h"

namespace test {

/// Ends every C_Initialize that is still counted.
void FinalizeFully();

/// One reader with a blank token, and a module that is not initialised yet.
class BlankTokenTest : public testing::Test {
protected:
    BlankTokenTest();
    ~BlankTokenTest() override;

    /// With the system's locks, and with these settings if there are any.
    static void Initialize(const char* theSettings = nullptr);
};

/// An empty token with both PINs, and a read-write session in which the user is logged in.
class TokenTest : public BlankTokenTest {
protected:
    TokenTest() { StartWith({}); }

    /// Begins again with another reader or token.
    void StartWith(const sim::ReaderSetup& theReader);
    /// A fresh initialisation and login on the same token. All handles are lost.
    void Restart(const char* theSettings = nullptr);
    /// Lets every timed cache of the module run out.
    static void ExpireCaches() { AdvanceClock(std::chrono::seconds(61)); }
    /// The command bytes of the APDUs sent since the last call.
    static Bytes TakeCommands();

    /// Each attribute of the object reads as the template gives it.
    void ExpectAttributes(CK_OBJECT_HANDLE theObject, const Template& theExpected) const;

    Session session_;
};

}  // namespace test
