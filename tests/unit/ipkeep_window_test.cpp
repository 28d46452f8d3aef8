// The updater window's rules that need no window: where it opens, and its tray icon.
#include <gtest/gtest.h>

#include <vector>

#include "ipkeep/tray_state.h"
#include "ipkeep/window_placement.h"

namespace {

// Each expected origin is half of what the screen has beyond 480 x 320, rounded down and never
// below 0: 1024 x 768 leaves 544 and 448, giving 272, 224; 1281 x 1025 leaves 801 and 705, whose
// halves 400.5 and 352.5 become 400 and 352; a 400 x 300 screen would give negative halves, so the
// window opens at 0, 0.
TEST(IpKeepWindowTest, OpensWhereAWindowOf480By320WouldBeCentred) {
    struct Case {
        const char* name;
        int screen_width;
        int screen_height;
        WindowOrigin origin;
    };
    const Case cases[] = {
        {"1024 x 768", 1024, 768, {272, 224}},
        {"odd sizes round down", 1281, 1025, {400, 352}},
        {"exactly the centring size", 480, 320, {0, 0}},
        {"smaller screen keeps the title bar on it", 400, 300, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UpdaterWindowOrigin(c.screen_width, c.screen_height), c.origin);
    }
}

// One step of a tray scenario: an action, or a picture the core switched to.
struct Step {
    // The first two kinds are the user's actions on the window and the last two the pictures the
    // core switches to; expected is what the tray must show right after that step.
    enum Kind { kMinimise, kRestore, kUpdating, kIdle } kind;
    TrayShown expected;
};

// Every enumerator returns from its own case, so the last return is reached only by a value
// outside the four.
TrayShown Apply(TrayState& tray, Step::Kind kind) {
    switch (kind) {
        case Step::kMinimise:
            return tray.Minimise();
        case Step::kRestore:
            return tray.Restore();
        case Step::kUpdating:
            return tray.PictureChanged(TrayPicture::kUpdating);
        case Step::kIdle:
            return tray.PictureChanged(TrayPicture::kIdle);
    }
    return TrayShown::kNone;
}

// While minimised, each picture switch shows its own icon; while the window is up, switches show
// nothing, and every minimise shows the program icon even when the last picture was the updating
// one.
TEST(IpKeepWindowTest, TrayIconFollowsTheUpdatesOnlyWhileMinimised) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"an update while minimised: ICON2, then ICON1 once judged",
         {{Step::kMinimise, TrayShown::kProgramIcon},
          {Step::kUpdating, TrayShown::kUpdatingIcon},
          {Step::kIdle, TrayShown::kIdleIcon}}},
        {"switches while the window is up show nothing",
         {{Step::kUpdating, TrayShown::kNone}, {Step::kIdle, TrayShown::kNone}}},
        {"the next minimise shows the program icon again",
         {{Step::kMinimise, TrayShown::kProgramIcon},
          {Step::kUpdating, TrayShown::kUpdatingIcon},
          {Step::kRestore, TrayShown::kNone},
          {Step::kUpdating, TrayShown::kNone},
          {Step::kMinimise, TrayShown::kProgramIcon}}},
        {"a reply judged after the restore changes nothing",
         {{Step::kMinimise, TrayShown::kProgramIcon},
          {Step::kUpdating, TrayShown::kUpdatingIcon},
          {Step::kRestore, TrayShown::kNone},
          {Step::kIdle, TrayShown::kNone}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh tray per case, so no case inherits an earlier minimise.
        TrayState tray;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Apply(tray, c.steps[i].kind), c.steps[i].expected);
            // The stored shown() is checked as well as the returned value, so the two cannot drift
            // apart.
            EXPECT_EQ(tray.shown(), c.steps[i].expected);
        }
    }
}

// ActionFor is static, so a click's action depends only on the mouse event and not on any tray's
// state.
TEST(IpKeepWindowTest, TrayClicks) {
    struct Case {
        const char* name;
        TrayMouse mouse;
        TrayAction action;
    };
    const Case cases[] = {
        {"left button released restores", TrayMouse::kLeftButtonUp, TrayAction::kRestore},
        {"right button pressed asks to close", TrayMouse::kRightButtonDown,
         TrayAction::kAskToClose},
        {"anything else does nothing", TrayMouse::kOther, TrayAction::kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TrayState::ActionFor(c.mouse), c.action);
    }
}

}  // namespace
