// C_Initialize, C_Finalize and C_GetInfo.
#include "token/library.h"

#include "framework/object/attribute_values.h"
#include "framework/object/object_factory.h"
#include "framework/padded_text.h"
#include "framework/slot/token.h"
#include "pel2/win/scard_context.h"
#include "platform/fork.h"
#include "support/exception.h"
#include "support/file_config.h"
#include "support/mowa/runtime.h"
#include "support/system.h"
#include "token/product.h"
#include "token/slot_factory.h"
#include "token/slot_thread.h"
#include "token/storage/stale_sessions.h"

namespace orb {
namespace {

/// A value outside its setting's list counts as a malformed line: else the first call to read it would fail.
void CheckValues(const qor::Properties& theSettings) {
    static_cast<void>(theSettings.GetBool("MozillaNSSCompatibility", false));
    const std::string mode = theSettings.GetString("HsmMode");
    if (!ulpk::Token::ReadHsmMode(mode)) throw qor::Exception("Bad value for HsmMode \"" + mode + '"');
}

std::unique_ptr<qor::Properties> ReadSettings(const char* theText) {
    if (theText == nullptr || *theText == '\0') {
        const std::string folder = qor::GetLibraryDirectory(platform::ThisModule());
        return std::make_unique<qor::FileConfig>(folder + platform::kPathSeparator + kConfigFileName);
    }
    auto settings = std::make_unique<qor::Properties>();
    settings->LoadFromData(theText);
    return settings;
}

/// The host's text, or else the file beside the module. Settings that are missing or malformed are no settings.
std::unique_ptr<qor::Properties> LoadSettings(const char* theText) {
    try {
        std::unique_ptr<qor::Properties> settings = ReadSettings(theText);
        CheckValues(*settings);
        return settings;
    } catch (const qor::Exception&) {
        return std::make_unique<qor::Properties>();
    }
}

// The fork generation whose initialisation made what outlives a Library: the smart-card service's context, the
// runtime, the registry of object classes and the list of stale device sessions.
constexpr platform::ForkGeneration kNoGeneration = UINT32_MAX;
constinit std::atomic<platform::ForkGeneration> g_generationOfState = kNoGeneration;

/// A child that fork() has made holds copies of its parent's, which are the parent's to use and to release: the
/// context and the runtime are dropped unused and never freed (releasing the context would release the parent's, and
/// the runtime's pools hold what the parent's threads still use), and the stale device sessions are the parent's to
/// close. The registry is plain memory, made again by the child's slot factory. Runs under the turns of C_Initialize,
/// before the child can have used any of them.
void ForgetWhatAParentLeft() {
    const platform::ForkGeneration self = platform::CurrentForkGeneration();
    const platform::ForkGeneration owner = g_generationOfState.exchange(self);
    if (owner == kNoGeneration || owner == self) return;
    win::AbandonGlobalContext();
    mowa::Runtime::Abandon();
    ulpk::ObjectFactory::Destroy();
    StaleSessions::Forget();
}

}  // namespace

Library::~Library() {
    ulpk::BestEffort([this] { Finalize(nullptr); });
}

void Library::InitializeFirst(const CK_C_INITIALIZE_ARGS& theArgs) {
    ForgetWhatAParentLeft();
    try {
        ulpk::RequireOk(InitRuntime(theArgs));
        SetProperties(LoadSettings(static_cast<const char*>(theArgs.pReserved)));
        SetUser(std::make_unique<ulpk::User>());
        SetSlotFactory(std::make_unique<SlotFactory>(*this, catalogue_));
    } catch (...) {
        ReleaseEverything();
        throw;
    }
}

void Library::FinalizeLast() {
    OnFinalized();
    // Should a lock of the host fail here, the sessions still go with their table.
    ulpk::BestEffort([this] { GetUser().RemoveAllSessions(); });
    ReleaseEverything();
}

/// All that owns a mutex goes before the strategy that made it.
void Library::ReleaseEverything() {
    SetUser(nullptr);
    SetSlotFactory(nullptr);
    ulpk::ObjectFactory::Destroy();
    SetProperties(nullptr);
    ulpk::FreeEmptyDate();
    win::ReleaseGlobalContext();
    ReleaseMultithreadSupport();
}

CK_RV Library::InitRuntime(const CK_C_INITIALIZE_ARGS& theArgs) {
    if (const CK_RV result = InitMultithreadSupport(theArgs); result != CKR_OK) return result;
    mowa::Runtime::Initialize();
    OnInitialized();
    return CKR_OK;
}

CK_RV Library::ReleaseMultithreadSupport() {
    ulpk::Library::ReleaseMultithreadSupport();
    mowa::Runtime::Terminate();
    return CKR_OK;
}

CK_RV Library::GetInfo(CK_INFO_PTR theInfo) {
    if (!IsInitialized()) return CKR_CRYPTOKI_NOT_INITIALIZED;
    theInfo->cryptokiVersion = {2, 30};
    ulpk::PutPaddedText(theInfo->manufacturerID, kManufacturer);
    theInfo->flags = 0;
    ulpk::PutPaddedText(theInfo->libraryDescription, kLibraryDescription);
    theInfo->libraryVersion = {1, 0};
    return CKR_OK;
}

}  // namespace orb
