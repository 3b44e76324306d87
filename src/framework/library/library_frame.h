// The life of the Library: counted initialisation, the choice of locking, and what it owns in between.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "framework/library/multithread_sup.h"
#include "framework/slot/slot_factory.h"
#include "support/properties.h"

namespace ulpk {

/// C_Initialize and C_Finalize take turns, and no other call runs while the first initialisation or the last
/// finalisation does (the entry layer sees to both), so nothing here takes a lock.
class LibraryFrame {
public:
    enum class MultithreadMode { kNone = 0, kSystem = 1, kApplication = 2, kSystemOverApplication = 3 };

    LibraryFrame();
    LibraryFrame(const LibraryFrame&) = delete;
    LibraryFrame& operator=(const LibraryFrame&) = delete;
    virtual ~LibraryFrame() = default;

    /// Counted: only the first runs InitializeFirst, and it counts only once that has succeeded.
    CK_RV Initialize(const CK_C_INITIALIZE_ARGS& theArgs);
    /// Counted: only the last runs FinalizeLast.
    CK_RV Finalize(CK_VOID_PTR theReserved);

    bool IsInitialized() const { return initCount_ > 0; }
    int GetInitCount() const { return initCount_; }
    MultithreadMode GetMultithreadMode() const { return mode_; }
    // Both are null outside an initialisation.
    SlotFactory* GetSlotFactory() const { return slotFactory_.get(); }
    const qor::Properties* GetProperties() const { return properties_.get(); }

    virtual bool IsSlotEventSupported() const = 0;
    virtual void OnSlotEvent() {}
    virtual void SleepBetweenSlotPolls();

protected:
    /// Builds all that an initialised library holds, or throws and leaves none of it behind.
    virtual void InitializeFirst(const CK_C_INITIALIZE_ARGS& theArgs) = 0;
    virtual void FinalizeLast() = 0;

    virtual CK_RV InitRuntime(const CK_C_INITIALIZE_ARGS& theArgs) = 0;
    virtual bool NeedsToCreateThreads() const = 0;
    virtual CK_RV InitMultithreadSupport(const CK_C_INITIALIZE_ARGS& theArgs);
    virtual CK_RV ReleaseMultithreadSupport();
    void SetMultithreadSupport(MultithreadMode theMode, std::unique_ptr<MultithreadSupIntf> theStrategy);
    /// The locking that the arguments ask for; an error for arguments that no C_Initialize may pass.
    CK_RV ChooseMultithreadMode(const CK_C_INITIALIZE_ARGS& theArgs, MultithreadMode& theMode) const;
    virtual void OnInitialized() {}
    virtual void OnFinalized() {}

    void SetSlotFactory(std::unique_ptr<SlotFactory> theFactory) { slotFactory_ = std::move(theFactory); }
    void SetProperties(std::unique_ptr<qor::Properties> theProperties) { properties_ = std::move(theProperties); }

private:
    // These count the call. True means that it has nothing more to do, and theResult is its answer.
    bool CheckInitialize(const CK_C_INITIALIZE_ARGS& theArgs, CK_RV& theResult);
    bool CheckFinalize(CK_RV& theResult);

    std::atomic<int> initCount_ = 0;
    MultithreadMode mode_ = MultithreadMode::kNone;
    std::unique_ptr<MultithreadSupIntf> strategy_;
    std::unique_ptr<qor::Properties> properties_;
    std::unique_ptr<SlotFactory> slotFactory_;
};

}  // namespace ulpk
