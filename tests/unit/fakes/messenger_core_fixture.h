// The fixture of the suites that drive the messenger core's commands on fakes: a fresh folder as
// the program's folder, the fake clock, the fake view and the state the core works on.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "fakes/fake_clock.h"
#include "fakes/fake_messenger_view.h"
#include "fakes/temp_folder.h"
#include "messenger/messenger.h"

class MessengerCoreTest : public ::testing::Test {
  protected:
    MessengerCoreTest() { state.program_folder = dir.path(); }

    // Makes the core over `state` as it stands: a suite's constructor sets what its tests
    // start from, then calls this.
    void MakeCore() { core = std::make_unique<Messenger>(state, view, clock); }

    TempFolder dir;
    FakeClock clock;
    FakeMessengerView view{&clock};
    MessengerState state;
    std::unique_ptr<Messenger> core;
};
