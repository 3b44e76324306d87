// A thread that would watch the slots. The Library never starts it: the module runs on the host's threads only.
#pragma once

#include "framework/library/library.h"
#include "support/mowa/thread.h"

namespace orb {

class SlotThread final : public mowa::Thread {
public:
    SlotThread(mowa::Pool& thePool, ulpk::Library& theLibrary) : Thread(thePool), library_(theLibrary) {}

private:
    uint32_t Run() override {
        while (!IsStopRequested()) {
            // Looking at a slot is what raises its event.
            library_.GetSlotFactory()->CountSlotsWithToken();
            library_.SleepBetweenSlotPolls();
        }
        return 0;
    }

    ulpk::Library& library_;
};

}  // namespace orb
