// The Ctrl-down counter, Ctrl hotkeys on key-up, function keys and Enter as Send.
#include "messenger/hotkeys.h"

#include <gtest/gtest.h>

namespace {

constexpr unsigned kCtrl = 0x11;
constexpr unsigned kEnter = 0x0D;

// Ctrl's key-down counts, but a letter's key-down returns nothing; the Ctrl hotkey is reported
// only when the letter key comes up.
TEST(HotkeysTest, CtrlLetterRunsOnKeyUp) {
    HotkeyTracker keys;
    EXPECT_FALSE(keys.KeyDown(kCtrl));
    EXPECT_FALSE(keys.KeyDown('K'));
    const KeyUpAction up = keys.KeyUp('K', true);
    EXPECT_EQ(up.ctrl_key, unsigned('K'));
    EXPECT_FALSE(up.send);
}

// Each counted Ctrl key-down allows one hotkey. After 'L' has used it, 'W' gets nothing until
// another Ctrl key-down is counted, as an auto-repeat would send.
TEST(HotkeysTest, HeldCtrlRunsOneHotkeyUntilCountedAgain) {
    HotkeyTracker keys;
    keys.KeyDown(kCtrl);
    EXPECT_EQ(keys.KeyUp('L', false).ctrl_key, unsigned('L'));
    EXPECT_FALSE(keys.KeyUp('W', false).ctrl_key);  // Ctrl still held, no new key-down
    keys.KeyDown(kCtrl);                            // auto-repeat counts
    EXPECT_EQ(keys.KeyUp('W', false).ctrl_key, unsigned('W'));
}

// Clipboard and undo keys, select-all and the digits listed are not hotkeys. They leave the count
// at 1. Only Ctrl's own key-up resets it to 0, after which 'K' no longer runs.
TEST(HotkeysTest, EditKeysAndUnlistedKeysKeepTheCounter) {
    HotkeyTracker keys;
    keys.KeyDown(kCtrl);
    for (unsigned key : {unsigned('C'), unsigned('V'), unsigned('X'), unsigned('Z'), unsigned('A'),
                         unsigned('5'), unsigned('6'), unsigned('0')}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(keys.KeyUp(key, false).ctrl_key);
        EXPECT_EQ(keys.ctrl_downs(), 1);
    }
    keys.KeyUp(kCtrl, false);
    EXPECT_EQ(keys.ctrl_downs(), 0);
    EXPECT_FALSE(keys.KeyUp('K', false).ctrl_key);
}

// The second argument of KeyUp turns on Enter-as-Send. With Ctrl counted, one Enter key-up reports
// both the Ctrl hotkey and a send.
TEST(HotkeysTest, EnterSendsOnlyInThatMode) {
    HotkeyTracker keys;
    EXPECT_TRUE(keys.KeyUp(kEnter, true).send);
    EXPECT_FALSE(keys.KeyUp(kEnter, false).send);
    // Ctrl+Enter with Enter sends: the hotkey send, then a second send.
    keys.KeyDown(kCtrl);
    const KeyUpAction up = keys.KeyUp(kEnter, true);
    EXPECT_EQ(up.ctrl_key, kEnter);
    EXPECT_TRUE(up.send);
}

// Function keys act on key-down and return their own code: F1 and F9 do, F10 does not. Their
// key-up gives no hotkey.
TEST(HotkeysTest, FunctionKeysRunOnKeyDown) {
    HotkeyTracker keys;
    EXPECT_EQ(keys.KeyDown(0x70), 0x70u);  // F1
    EXPECT_EQ(keys.KeyDown(0x78), 0x78u);  // F9
    EXPECT_FALSE(keys.KeyDown(0x79));      // F10
    EXPECT_FALSE(keys.KeyUp(0x70, true).ctrl_key);
}

}  // namespace
