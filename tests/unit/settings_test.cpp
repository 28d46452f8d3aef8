// The settings file "QuibblyD4.cfg": reading, the missing-file values, writing and its adjustments.
#include "messenger/settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "common/files.h"
#include "common/numeric_value.h"
#include "fakes/temp_folder.h"

namespace {

// The installer's sample: 37 lines, no line 38.
constexpr char kInstallerSample[] =
    "554\r\n"        // 1 main window height
    "749\r\n"        // 2 main window width
    "289\r\n"        // 3 chat window height
    "731\r\n"        // 4 chat window width
    "299\r\n"        // 5 send window top
    "731\r\n"        // 6 send window width
    "694\r\n"        // 7 Send button left
    "438\r\n"        // 8 Send button top
    "471\r\n"        // 9 address picker left
    "438\r\n"        // 10 address picker top
    "55\r\n"         // 11 main window top
    "90\r\n"         // 12 main window left
    "System\r\n"     // 13 face name
    "13892862\r\n"   // 14 background colour
    "ZODIZ_604\r\n"  // 15 user name
    "1\r\n"          // 16 sound on
    "1\r\n"          // 17 pop-up on
    "2\r\n"          // 18 window on top off
    "1\r\n"          // 19 word wrap on
    "1\r\n"          // 20 local echo off
    "1\r\n"          // 21 time stamps on
    "-16\r\n"        // 22 font height
    "700\r\n"        // 23 font weight
    "0\r\n"          // 24 italic
    "1\r\n"          // 25 minimise to tray
    "1\r\n"          // 26 auto record on
    "780000\r\n"     // 27 away delay
    "54538\r\n"      // 28 saved message port
    "54539\r\n"      // 29 saved echo port
    "2\r\n"          // 30 pop-down off
    "1\r\n"          // 31 splash on
    "1\r\n"          // 32 away at the last exit
    "1\r\n"          // 33 multi-instance off
    "0\r\n"          // 34 LAN mode off
    "128\r\n"        // 35 text colour
    "1\r\n"          // 36 tray icon 1
    "0\r\n";         // 37 encryption off

// Field-by-field counterpart of kInstallerSample. It serves as the expected result of parsing the
// sample and as the starting point for the formatting tests.
Settings SampleSettings() {
    Settings s;
    s.layout = {554, 749, 289, 731, 299, 731, 694, 438, 471, 438, 55, 90};
    s.face_name = "System";
    s.background_colour = 13892862;
    s.user_name = "ZODIZ_604";
    s.sound = 1;
    s.pop_up = 1;
    s.on_top = 2;
    s.word_wrap = 1;
    s.local_echo = 1;
    s.time_stamps = 1;
    s.font_height = -16;
    s.font_weight = 700;
    s.font_italic = 0;
    s.minimise_target = 1;
    s.auto_record = 1;
    s.away_delay_ms = 780000;
    s.saved_p1 = 54538;
    s.saved_p2 = 54539;
    s.pop_down = 2;
    s.splash = 1;
    s.away_now = 1;
    s.multi_instance = 1;
    s.lan_mode = 0;
    s.text_colour = 128;
    s.tray_icon = 1;
    s.encryption = 0;
    s.enter_key = 0;
    return s;
}

// The sample with line `n` (1-38) replaced by `text`.
std::string SampleWithLine(int n, const std::string& text) {
    std::string data = std::string(kInstallerSample) + "0\r\n";
    size_t begin = 0;
    // Each pass moves begin just past one CRLF. For n = 1 the loop does not run and begin stays 0.
    // For n = 3, begin ends right after the second CRLF.
    for (int i = 1; i < n; ++i) begin = data.find("\r\n", begin) + 2;
    const size_t end = data.find("\r\n", begin);
    // Only the line's content is replaced and its CRLF stays. Text carrying its own "\n", as in
    // the lone-LF case, therefore ends up inside that line.
    return data.replace(begin, end - begin, text);
}

class SettingsTest : public ::testing::Test {
protected:
    // Reads back what SaveSettings wrote, for comparison with the expected text.
    std::optional<std::string> SettingsFile() const { return files::Read(dir / "QuibblyD4.cfg"); }

    TempFolder dir;
};

// The sample has only 37 lines. The missing 38th is read as 0, which selects plain Enter to send.
TEST_F(SettingsTest, InstallerSampleLoadsWithEnterToSend) {
    ASSERT_TRUE(files::Write(dir / "QuibblyD4.cfg", kInstallerSample));

    const std::optional<Settings> loaded = LoadSettings(dir.path());

    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, SampleSettings());
    EXPECT_EQ(loaded->enter_key, 0);
}

// An absent file gives no settings at all, not defaults. A folder with the file's name gives the
// same result.
TEST_F(SettingsTest, MissingFileIsNoSettings) {
    EXPECT_FALSE(LoadSettings(dir.path()));
    ASSERT_TRUE(files::MakeFolder(dir / "QuibblyD4.cfg"));
    EXPECT_FALSE(LoadSettings(dir.path()));
}

// Each case swaps one line of the full sample, parses it and turns one field into text. Numbers
// are read from the whole line: a trailing space gives 0, 400.5 rounds half to even to 400, and an
// exponent is accepted. The face name is cut to 31 characters while the user name keeps its
// spaces. Pop-down and splash values below 1 become 1, but other switches keep 0. Italic keeps
// only its low byte as a signed value, so 257 gives 1 and 255 gives -1.
TEST_F(SettingsTest, LineRules) {
    // Forty distinct letters, so any cut shows exactly which characters were kept.
    const std::string face40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
    struct Case {
        const char* name;
        int line;
        std::string text;
        // Each field is turned into a string so text and number fields share one table.
        std::function<std::string(const Settings&)> field;
        std::string expected;
    } cases[] = {
        {"trailing space makes a number 0", 28, "54538 ",
         [](const Settings& s) { return std::to_string(s.saved_p1); }, "0"},
        {"number rounded half to even", 23, "400.5",
         [](const Settings& s) { return std::to_string(s.font_weight); }, "400"},
        {"exponent", 27, "1.8E5", [](const Settings& s) { return std::to_string(s.away_delay_ms); },
         "180000"},
        {"face name of 40 cut to 31", 13, face40, [](const Settings& s) { return s.face_name; },
         face40.substr(0, 31)},
        {"face name of 31 kept", 13, face40.substr(0, 31),
         [](const Settings& s) { return s.face_name; }, face40.substr(0, 31)},
        {"user name as typed", 15, "  Bob ", [](const Settings& s) { return s.user_name; },
         "  Bob "},
        {"pop-down 0 read as 1", 30, "0", [](const Settings& s) { return std::to_string(s.pop_down); },
         "1"},
        {"pop-down -3 read as 1", 30, "-3",
         [](const Settings& s) { return std::to_string(s.pop_down); }, "1"},
        {"splash 0 read as 1", 31, "0", [](const Settings& s) { return std::to_string(s.splash); },
         "1"},
        {"other switches keep 0", 16, "0", [](const Settings& s) { return std::to_string(s.sound); },
         "0"},
        {"italic keeps its low byte", 24, "257",
         [](const Settings& s) { return std::to_string(s.font_italic); }, "1"},
        {"italic byte is signed", 24, "255",
         [](const Settings& s) { return std::to_string(s.font_italic); }, "-1"},
        {"Ctrl+Enter sends", 38, "1", [](const Settings& s) { return std::to_string(s.enter_key); },
         "1"},
        {"lone LF is part of the line", 35, "12\n",
         [](const Settings& s) { return std::to_string(s.text_colour); }, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.field(ParseSettings(SampleWithLine(c.line, c.text))), c.expected);
    }
}

// Lines past the end of the text read as 0 or empty. The third line still counts even though it
// lacks its CRLF.
TEST_F(SettingsTest, ShortFileReadsZerosAndEmpties) {
    const Settings s = ParseSettings("554\r\n749\r\n289");  // three lines, the last unterminated

    EXPECT_EQ(s.layout.main_height, 554);
    EXPECT_EQ(s.layout.chat_height, 289);
    EXPECT_EQ(s.layout.chat_width, 0);
    EXPECT_EQ(s.face_name, "");
    EXPECT_EQ(s.user_name, "");
    EXPECT_EQ(s.sound, 0);
    // The load adjustments turn the 0 read for the absent pop-down and splash lines into 1.
    EXPECT_EQ(s.pop_down, 1);  // the load adjustments still apply
    EXPECT_EQ(s.splash, 1);
    EXPECT_EQ(s.enter_key, 0);
}

// ApplyMissingSettings replaces every sample value with the no-file value, and
// ApplyStartupAdjustments then runs as it does at start-up. The layout is set last, as if the
// window had recorded it. Some expected lines come from FormatSettings' own adjustments: auto
// record 0 is written as 2 and pop-down 0 is written as 1.
TEST_F(SettingsTest, MissingFileValuesAndStartupDefaults) {
    Settings s = SampleSettings();
    ApplyMissingSettings(s);
    ApplyStartupAdjustments(s);
    s.layout = {430, 700, 230, 680, 240, 680, 645, 310, 420, 310, 100, 180};

    EXPECT_EQ(FormatSettings(s),
              "430\r\n"            // 1-12 the layout recorded by the window
              "700\r\n"
              "230\r\n"
              "680\r\n"
              "240\r\n"
              "680\r\n"
              "645\r\n"
              "310\r\n"
              "420\r\n"
              "310\r\n"
              "100\r\n"
              "180\r\n"
              "System\r\n"         // 13 default face
              "14547707\r\n"       // 14 default background
              "NAME HERE\r\n"      // 15
              "1\r\n"              // 16 sound on
              "1\r\n"              // 17 pop-up on
              "1\r\n"              // 18 on top
              "1\r\n"              // 19 word wrap
              "1\r\n"              // 20 local echo off
              "1\r\n"              // 21 time stamps
              "-13\r\n"            // 22 default font height
              "700\r\n"            // 23 default weight
              "0\r\n"              // 24
              "1\r\n"              // 25 tray
              "2\r\n"              // 26 auto record off
              "180000\r\n"         // 27 away delay raised
              "0\r\n"              // 28 ports chosen at start-up, kept 0 here
              "0\r\n"              // 29
              "1\r\n"              // 30 pop-down: 0 written as 1
              "1\r\n"              // 31 splash
              "0\r\n"              // 32 not away
              "1\r\n"              // 33 multi-instance off
              "0\r\n"              // 34 LAN mode off
              "0\r\n"              // 35 black text
              "0\r\n"              // 36 tray icon
              "0\r\n"              // 37 encryption off
              "0\r\n");            // 38 Enter sends
}

// Formatting the parsed sample reproduces it byte for byte plus a final "0" line. The fields equal
// SampleSettings, so no load adjustment touches the sample's values.
TEST_F(SettingsTest, SampleRoundTripsWithLine38Added) {
    Settings s = ParseSettings(kInstallerSample);
    EXPECT_EQ(FormatSettings(s), std::string(kInstallerSample) + "0\r\n");
    EXPECT_EQ(s, SampleSettings());
}

// FormatSettings adjusts some fields in the Settings it is given before writing them. Switches at
// 0 or below are written as 1. Auto record 0 is written as 2, and LAN mode below 1 as 0. A larger
// word-wrap value such as 5 stays. Font height, away state and tray icon are never adjusted.
TEST_F(SettingsTest, SaveAdjustmentsReplaceMemory) {
    struct Case {
        const char* name;
        int line;
        // The accessor returns a reference, so one case can both set the held value and read it
        // back after formatting.
        std::function<int32_t&(Settings&)> field;
        int32_t held;
        int32_t written;
    } cases[] = {
        {"sound", 16, [](Settings& s) -> int32_t& { return s.sound; }, 0, 1},
        {"pop-up", 17, [](Settings& s) -> int32_t& { return s.pop_up; }, -1, 1},
        {"on top", 18, [](Settings& s) -> int32_t& { return s.on_top; }, 0, 1},
        {"word wrap", 19, [](Settings& s) -> int32_t& { return s.word_wrap; }, 0, 1},
        {"local echo", 20, [](Settings& s) -> int32_t& { return s.local_echo; }, 0, 1},
        {"time stamps", 21, [](Settings& s) -> int32_t& { return s.time_stamps; }, 0, 1},
        {"minimise target", 25, [](Settings& s) -> int32_t& { return s.minimise_target; }, 0, 1},
        {"auto record 0 written as 2", 26, [](Settings& s) -> int32_t& { return s.auto_record; },
         0, 2},
        {"pop-down", 30, [](Settings& s) -> int32_t& { return s.pop_down; }, 0, 1},
        {"splash", 31, [](Settings& s) -> int32_t& { return s.splash; }, -7, 1},
        {"multi-instance", 33, [](Settings& s) -> int32_t& { return s.multi_instance; }, 0, 1},
        {"LAN mode below 1 written as 0", 34, [](Settings& s) -> int32_t& { return s.lan_mode; },
         -2, 0},
        {"word wrap keeps other values", 19, [](Settings& s) -> int32_t& { return s.word_wrap; },
         5, 5},
        {"font height is not adjusted", 22, [](Settings& s) -> int32_t& { return s.font_height; },
         -16, -16},
        {"away state is not adjusted", 32, [](Settings& s) -> int32_t& { return s.away_now; }, -1,
         -1},
        {"tray icon is not adjusted", 36, [](Settings& s) -> int32_t& { return s.tray_icon; }, 0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings s = SampleSettings();
        c.field(s) = c.held;

        const std::string text = FormatSettings(s);

        // The sample with only this case's line changed, which proves that no other line moved.
        EXPECT_EQ(text, SampleWithLine(c.line, std::to_string(c.written)));
        // The adjusted value replaces the held one in memory, not only in the text.
        EXPECT_EQ(c.field(s), c.written);
    }
}

// A background of 0 stands for the default colour. BackgroundColourInUse maps 0 to 14547707 and
// passes any other value through.
TEST_F(SettingsTest, BackgroundZeroMeansDefaultColour) {
    EXPECT_EQ(BackgroundColourInUse(0), 14547707);
    EXPECT_EQ(BackgroundColourInUse(128), 128);

    Settings s = ParseSettings(SampleWithLine(14, "0"));
    // Start-up stores the substitute in the settings, so the next save writes 14547707 instead of
    // 0.
    ApplyStartupAdjustments(s);
    EXPECT_EQ(s.background_colour, 14547707);
    EXPECT_EQ(FormatSettings(s), SampleWithLine(14, "14547707"));
}

// Parsing keeps the away delay exactly as written. Only RaiseAwayDelay lifts values below 180000
// up to 180000, and the saved text then holds the raised value. An empty line reads as 0 and is
// raised too.
TEST_F(SettingsTest, AwayDelayRaisedAtStartup) {
    struct Case {
        const char* name;
        const char* line27;
        int32_t in_use;
    } cases[] = {
        {"one minute raised", "60000", 180000},
        {"missing raised", "", 180000},
        {"exactly three minutes kept", "180000", 180000},
        {"longer kept", "780000", 780000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings s = ParseSettings(SampleWithLine(27, c.line27));
        // Compared with NumericInt of the same text, so the expectation follows the shared number
        // reader.
        EXPECT_EQ(s.away_delay_ms, NumericInt(c.line27)) << "only start-up raises it";
        RaiseAwayDelay(s);
        EXPECT_EQ(s.away_delay_ms, c.in_use);
        EXPECT_EQ(FormatSettings(s), SampleWithLine(27, std::to_string(c.in_use)));
    }
}

// A face, height and weight that differ from the defaults survive ApplyStartupAdjustments
// unchanged.
TEST_F(SettingsTest, StartupKeepsAChosenFont) {
    Settings s = SampleSettings();
    s.face_name = "Courier New";
    s.font_height = -20;
    s.font_weight = 400;
    ApplyStartupAdjustments(s);
    EXPECT_EQ(s.face_name, "Courier New");
    EXPECT_EQ(s.font_height, -20);
    EXPECT_EQ(s.font_weight, 400);
}

// The old file is longer than the new content, so any leftover tail would show if the file were
// written over rather than replaced. The 40-letter face name was already cut to 31 at parse time
// and is saved that way. The user name keeps its leading spaces.
TEST_F(SettingsTest, SaveReplacesFile) {
    ASSERT_TRUE(files::Write(dir / "QuibblyD4.cfg", "an older and much longer settings file\r\n"));
    const std::string face40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
    Settings s = ParseSettings(SampleWithLine(13, face40));
    s.user_name = "   Bob";

    // SaveSettings returns the status text, with the extension in capitals.
    EXPECT_EQ(SaveSettings(s, dir.path()), "QuibblyD4.CFG Saved");

    std::string expected = SampleWithLine(13, face40.substr(0, 31));
    // 9 is the length of "ZODIZ_604".
    expected = expected.replace(expected.find("ZODIZ_604"), 9, "   Bob");
    EXPECT_EQ(SettingsFile(), expected);
}

// A folder in the file's place makes the write fail. SaveSettings still returns the saved status
// and leaves the folder as it was.
TEST_F(SettingsTest, UnwritableFileStillReportsSaved) {
    ASSERT_TRUE(files::MakeFolder(dir / "QuibblyD4.cfg"));
    Settings s = SampleSettings();

    EXPECT_EQ(SaveSettings(s, dir.path()), "QuibblyD4.CFG Saved");
    EXPECT_TRUE(files::IsFolder(dir / "QuibblyD4.cfg"));
}

}  // namespace
