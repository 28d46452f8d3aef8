// "Voxling.ini": defaults, range rules, the protected password, the call history and the delay
// rules, over a profile held in memory.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fakes/fake_secret_protector.h"
#include "fakes/memory_profile.h"
#include "voxling/settings.h"

namespace {

using namespace voxling;

class VoxlingSettingsTest : public ::testing::Test {
  protected:
    // Both readers fill one struct. The dialog reader is also given the protector so it can
    // recover a protected password.
    VoxlingSettings ReadAll() {
        VoxlingSettings s;
        ReadStartSettings(profile, s);
        ReadDialogSettings(profile, protector, s);
        return s;
    }
    // The profile is an in-memory key map, so each test starts with an empty file and can inspect
    // exactly what was written.
    MemoryProfile profile;
    FakeSecretProtector protector;
};

TEST_F(VoxlingSettingsTest, EmptyFileGivesEveryDefault) {
    const VoxlingSettings s = ReadAll();
    EXPECT_EQ(s.priority, 2);
    EXPECT_EQ(s.port, 11676);
    EXPECT_EQ(s.voxserver, "");
    EXPECT_EQ(s.auto_hangup_threshold, -10000);
    EXPECT_FALSE(s.light_background);
    EXPECT_EQ(s.autoanswer, 0);
    EXPECT_EQ(s.rec_level, 500);
    EXPECT_EQ(s.volume, 500);
    EXPECT_EQ(s.input_threshold, -50);
    EXPECT_EQ(s.frames_per_packet, 4);
    EXPECT_EQ(s.max_delay, 1000);
    EXPECT_EQ(s.delay, 100);
    EXPECT_EQ(s.identity, "");
    EXPECT_EQ(s.password, "");
    EXPECT_EQ(s.codec, 0);
    EXPECT_FALSE(s.hq);
    EXPECT_FALSE(s.out_gain);
    EXPECT_FALSE(s.in_gain);
    EXPECT_TRUE(s.generate_log);
    EXPECT_EQ(s.play_device, -1);
    EXPECT_EQ(s.record_device, -1);
    EXPECT_FALSE(s.beeper);
    EXPECT_EQ(ReadWindowPos(profile), std::make_pair(0, 0));
    // With no ServersList key, the built-in address passed in is returned unchanged.
    EXPECT_EQ(ReadServersList(profile, "http://builtin/list"), "http://builtin/list");
    // Reading writes nothing.
    EXPECT_TRUE(profile.keys.empty());
}

TEST_F(VoxlingSettingsTest, StoredValuesAndTheirRangeRules) {
    struct Case {
        const char* name;
        const char* key;
        const char* stored;
        int VoxlingSettings::*field;
        int expected;
    };
    // Out-of-range priority falls back to 2. Text that is not a number reads as 0, which is in
    // range and is kept. Port 0 and 70000 keep 11676. Autoanswer outside its range reads 0.
    // RecLevel is capped at 1000 and Volume is floored at 0. Thresholds below -50 become -50, and
    // 0 frames becomes 1. Codec 34 is binary 100010, and its low five bits give 2.
    const Case cases[] = {
        {"priority in range", "Priority", "0", &VoxlingSettings::priority, 0},
        {"priority above range reads normal", "Priority", "4", &VoxlingSettings::priority, 2},
        {"priority below range reads normal", "Priority", "-1", &VoxlingSettings::priority, 2},
        {"priority not a number", "Priority", "high", &VoxlingSettings::priority, 0},
        {"port", "Port", "12000", &VoxlingSettings::port, 12000},
        {"port too big keeps default", "Port", "70000", &VoxlingSettings::port, 11676},
        {"port zero keeps default", "Port", "0", &VoxlingSettings::port, 11676},
        {"negative threshold off", "AutoHangup_Threshold", "-3000",
         &VoxlingSettings::auto_hangup_threshold, -3000},
        {"answer mode", "Autoanswer", "3", &VoxlingSettings::autoanswer, 3},
        {"answer mode outside", "Autoanswer", "9", &VoxlingSettings::autoanswer, 0},
        {"rec level", "RecLevel", "250", &VoxlingSettings::rec_level, 250},
        {"rec level capped", "RecLevel", "5000", &VoxlingSettings::rec_level, 1000},
        {"volume floor", "Volume", "-4", &VoxlingSettings::volume, 0},
        {"threshold", "InputThreshold", "-20", &VoxlingSettings::input_threshold, -20},
        {"threshold below off", "InputThreshold", "-90", &VoxlingSettings::input_threshold, -50},
        {"frames", "FramesPerPacket", "7", &VoxlingSettings::frames_per_packet, 7},
        {"frames zero", "FramesPerPacket", "0", &VoxlingSettings::frames_per_packet, 1},
        {"codec keeps bits 0-4", "Codec", "34", &VoxlingSettings::codec, 2},
        {"play device", "PlayDevice", "3", &VoxlingSettings::play_device, 3},
        {"record device mapper", "RecordDevice", "-1", &VoxlingSettings::record_device, -1},
        {"empty value keeps default", "Volume", "", &VoxlingSettings::volume, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole map is replaced each pass, so each read sees only the one key under test.
        profile.keys = {{c.key, c.stored}};
        EXPECT_EQ(ReadAll().*c.field, c.expected);
    }
}

TEST_F(VoxlingSettingsTest, StoredDelaysFollowTheDelayRules) {
    struct Case {
        const char* name;
        const char* max_delay;
        const char* delay;
        int expected_max;
        int expected_min;
    };
    const Case cases[] = {
        {"consistent", "1500", "300", 1500, 300},
        {"minimum too close to max", "1000", "950", 1000, 900},
        {"max below 100", "60", "0", 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        profile.keys = {{"MaxDelay", c.max_delay}, {"Delay", c.delay}};
        const VoxlingSettings s = ReadAll();
        EXPECT_EQ(s.max_delay, c.expected_max);
        EXPECT_EQ(s.delay, c.expected_min);
    }
}

TEST_F(VoxlingSettingsTest, DelayRules) {
    struct Case {
        const char* name;
        bool setting_min;
        int wanted;
        int other;
        int expected;
    };
    // RuledMinDelay limits the wanted minimum to max - 100: 950 under 1000 gives 900, and under a
    // max of 100 it gives 0. RuledMaxDelay raises a wanted maximum to min + 100: 120 over 100
    // gives 200.
    const Case cases[] = {
        {"min taken", true, 300, 1000, 300},
        {"min at the gap", true, 900, 1000, 900},
        {"min clamped to max - 100", true, 950, 1000, 900},
        {"min with max of 100", true, 50, 100, 0},
        {"max raised above min", false, 120, 100, 200},
        {"max taken", false, 1500, 100, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            c.setting_min ? RuledMinDelay(c.wanted, c.other) : RuledMaxDelay(c.wanted, c.other),
            c.expected);
    }
}

TEST_F(VoxlingSettingsTest, OkWritesEveryKeyAndReadsBack) {
    VoxlingSettings s;
    s.priority = 1;
    s.port = 12001;
    s.voxserver = "dir.example:11677";
    s.light_background = true;
    s.autoanswer = 2;
    s.identity = "Alice";
    s.password = "s3cret";
    s.codec = 1;
    s.hq = true;
    s.out_gain = true;
    s.in_gain = true;
    s.generate_log = false;
    s.play_device = 2;
    s.record_device = 0;
    s.beeper = true;
    // The saved values are checked first as raw profile text, then again through a full read.
    WriteDialogSettings(profile, protector, s);

    EXPECT_EQ(profile.keys["Priority"], "1");
    EXPECT_EQ(profile.keys["Port"], "12001");
    EXPECT_EQ(profile.keys["HQ"], "1");
    EXPECT_EQ(profile.keys["GenerateLog"], "0");
    EXPECT_EQ(profile.keys["Voxserver"], "dir.example:11677");
    // The password never reaches the file as it was typed.
    EXPECT_TRUE(profile.keys["Password"].starts_with(kProtectedPasswordMark));
    EXPECT_EQ(profile.keys["Password"].find("s3cret"), std::string::npos);

    // Reading back recovers the password through the same protector that wrote it.
    const VoxlingSettings back = ReadAll();
    EXPECT_EQ(back.priority, 1);
    EXPECT_EQ(back.port, 12001);
    EXPECT_EQ(back.voxserver, s.voxserver);
    EXPECT_TRUE(back.light_background);
    EXPECT_EQ(back.autoanswer, 2);
    EXPECT_EQ(back.identity, "Alice");
    EXPECT_EQ(back.password, "s3cret");
    EXPECT_EQ(back.codec, 1);
    EXPECT_TRUE(back.hq);
    EXPECT_TRUE(back.out_gain);
    EXPECT_TRUE(back.in_gain);
    EXPECT_FALSE(back.generate_log);
    EXPECT_EQ(back.play_device, 2);
    EXPECT_EQ(back.record_device, 0);
    EXPECT_TRUE(back.beeper);
}

TEST_F(VoxlingSettingsTest, ClearPasswordLoadsAndIsProtectedAtTheNextSave) {
    // A password stored without the protected mark is taken as it is. The next save replaces it
    // with the protected form, which still reads back as the same text.
    profile.keys = {{"Password", "plain pw"}, {"Identity", "Bob"}};
    VoxlingSettings s = ReadAll();
    EXPECT_EQ(s.password, "plain pw");
    WriteDialogSettings(profile, protector, s);
    EXPECT_TRUE(profile.keys["Password"].starts_with(kProtectedPasswordMark));
    EXPECT_EQ(ReadAll().password, "plain pw");
}

TEST_F(VoxlingSettingsTest, ServersListOverridesTheBuiltInAddress) {
    profile.keys = {{"ServersList", "http://127.0.0.1:8080/list.txt"}};
    EXPECT_EQ(ReadServersList(profile, "http://builtin/list"), "http://127.0.0.1:8080/list.txt");
}

TEST_F(VoxlingSettingsTest, UnreadableProtectedPasswordReadsEmpty) {
    // Text after the mark that cannot be recovered gives an empty password, not an error or the
    // raw text.
    profile.keys = {{"Password", std::string(kProtectedPasswordMark) + "!!not base64"}};
    EXPECT_EQ(ReadAll().password, "");
}

TEST_F(VoxlingSettingsTest, IdentityIsCutTo99Characters) {
    const std::string long_name(150, 'x');
    // Identities are cut to 99 characters both when written and when read, so an over-long name
    // edited into the file is also cut.
    EXPECT_EQ(CutIdentity(long_name), std::string(99, 'x'));
    EXPECT_EQ(CutIdentity("Carol"), "Carol");
    VoxlingSettings s;
    s.identity = long_name;
    WriteDialogSettings(profile, protector, s);
    EXPECT_EQ(profile.keys["Identity"].size(), 99u);
    profile.keys["Identity"] = long_name;
    EXPECT_EQ(ReadAll().identity.size(), 99u);
}

TEST_F(VoxlingSettingsTest, WindowPosRoundTripAndBadText) {
    WriteWindowPos(profile, -12, 340);
    // The position is stored as "x,y", and negative x is kept. Text that does not parse reads back
    // as (0,0).
    EXPECT_EQ(profile.keys["WindowPos"], "-12,340");
    EXPECT_EQ(ReadWindowPos(profile), std::make_pair(-12, 340));
    profile.keys["WindowPos"] = "left";
    EXPECT_EQ(ReadWindowPos(profile), std::make_pair(0, 0));
}

// Record writes a name into the next AddressN key, counting from Address1. It writes nothing for a
// case-insensitive repeat, for a dotted address or for a name starting with a digit.
TEST_F(VoxlingSettingsTest, HistoryKeepsHostNamesOnceIgnoringCase) {
    CallHistory history(profile);
    struct Case {
        const char* name;
        const char* dialled;
        const char* expected_key;  // the key that now holds it, or null when nothing is written
    };
    const Case cases[] = {
        {"host name goes into the first key", "alice.example", "Address1"},
        {"second host name", "Bob", "Address2"},
        {"same name other case", "ALICE.EXAMPLE", nullptr},
        {"dotted address never", "127.0.0.1", nullptr},
        {"name starting with a digit never", "4you.example", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A snapshot of all keys, so each case can check that exactly one key was added or that
        // nothing changed.
        const auto before = profile.keys;
        history.Record(c.dialled);
        if (c.expected_key) {
            EXPECT_EQ(profile.keys[c.expected_key], c.dialled);
            EXPECT_EQ(profile.keys.size(), before.size() + 1);
        } else {
            EXPECT_EQ(profile.keys, before);
        }
    }
    EXPECT_EQ(history.Entries(), (std::vector<std::string>{"alice.example", "Bob"}));
}

TEST_F(VoxlingSettingsTest, HistoryFillsGapsAndStopsAt49) {
    CallHistory history(profile);
    // Slots Address1 to Address49 are filled except 7. Record uses the empty slot, and once all 49
    // are taken, a new name is not written.
    for (int i = 1; i <= 49; ++i)
        if (i != 7)
            profile.keys["Address" + std::to_string(i)] = "host" + std::to_string(i);
    history.Record("gap.example");
    EXPECT_EQ(profile.keys["Address7"], "gap.example");
    const auto full = profile.keys;
    history.Record("late.example");
    EXPECT_EQ(profile.keys, full);
    EXPECT_EQ(history.Entries().size(), 49u);
}

}  // namespace
