// The configuration text: the parser on its own, then the module initialised with the text as a host hands it over in
// pReserved, and a session that reads objects under those settings.
#include <string>

#include "support/exception.h"
#include "support/properties.h"
#include "tests/fuzz/token_host.h"
#include "tests/host/inquiries.h"

namespace {

constexpr std::string_view kKeys[] = {"HsmMode", "MozillaNSSCompatibility", ""};

void Parse(std::string_view theText) {
    qor::Properties settings;
    try {
        settings.LoadFromData(theText);
    } catch (const qor::Exception&) {
        return;
    }
    for (const std::string_view key : kKeys) {
        settings.GetString(key);
        try {
            settings.GetBool(key, false);
        } catch (const qor::Exception&) {
        }
    }
}

void UseSettings() {
    test::GetTokenInfo();
    const auto session = test::Session::Open();
    if (session.rv != CKR_OK) return;
    session.result.Login();
    // An empty CK_BBOOL is read by the settings.
    const test::Template emptyFlag{{CKA_TOKEN, test::Bytes{}}};
    session.result.Create(test::Template{{CKA_CLASS, CKO_DATA}}.With(emptyFlag));
    session.result.Find(emptyFlag);
    const auto found = session.result.Find({});
    for (const CK_OBJECT_HANDLE object : found.result) {
        session.result.Get(object, CKA_CLASS);
        session.result.Get(object, CKA_LABEL);
        session.result.Get(object, CKA_VALUE);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize) {
    const std::string text(reinterpret_cast<const char*>(theData), theSize);
    Parse(text);
    fuzz::StartWithPreparedToken();
    if (fuzz::Initialize(text.c_str()) == CKR_OK) UseSettings();
    fuzz::FinalizeFully();
    return 0;
}
