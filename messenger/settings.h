// The messenger's settings file "QuibblyD4.cfg": 38 CR LF lines, one value each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Where the windows stood at the last layout pass, lines 1-12. Plain pixels; the front end
// decides what they move.
struct WindowLayout {
    int32_t main_height = 0;       // 1
    int32_t main_width = 0;        // 2
    int32_t chat_height = 0;       // 3
    int32_t chat_width = 0;        // 4
    int32_t send_top = 0;          // 5
    int32_t send_width = 0;        // 6
    int32_t send_button_left = 0;  // 7
    int32_t send_button_top = 0;   // 8
    int32_t picker_left = 0;       // 9
    int32_t picker_top = 0;        // 10
    int32_t main_top = 0;          // 11
    int32_t main_left = 0;         // 12

    bool operator==(const WindowLayout&) const = default;
};

// Every value of the file, by line. Switches keep the file's own coding (several use 1 = on,
// 2 = off), because the toggles and the file share it.
struct Settings {
    WindowLayout layout;            // 1-12
    std::string face_name;          // 13, at most 31 characters; empty: the default font
    int32_t background_colour = 0;  // 14, 0x00BBGGRR; 0 stands for kDefaultBackgroundColour
    std::string user_name;          // 15, the `NameBox` text as typed
    int32_t sound = 0;              // 16, 1 on, 2 off
    int32_t pop_up = 0;             // 17, 1 on, 2 off
    int32_t on_top = 0;             // 18, 1 on, 2 off
    int32_t word_wrap = 0;          // 19, 1 on, other values off
    int32_t local_echo = 0;         // 20, 2 on, 1 off
    int32_t time_stamps = 0;        // 21, 1 on, 2 off
    int32_t font_height = 0;        // 22, lfHeight
    int32_t font_weight = 0;        // 23, lfWeight
    int8_t font_italic = 0;         // 24, one signed byte
    int32_t minimise_target = 0;    // 25, 1 tray, other values task bar
    int32_t auto_record = 0;        // 26, 1 on, 2 off
    int32_t away_delay_ms = 0;      // 27, `AwayDelayMs`
    int32_t saved_p1 = 0;           // 28, `SavedP1`
    int32_t saved_p2 = 0;           // 29, `SavedP2`
    int32_t pop_down = 0;           // 30, 1 on, 2 off
    int32_t splash = 0;             // 31, 1 on, 2 off
    int32_t away_now = 0;           // 32, `AwayNow`: 1 away, 0 not
    int32_t multi_instance = 0;     // 33, 1 off, 2 on
    int32_t lan_mode = 0;           // 34, 1 on, 0 off
    int32_t text_colour = 0;        // 35, 0x00BBGGRR
    int32_t tray_icon = 0;          // 36, 1 to 4
    int32_t encryption = 0;         // 37, 1 on, 0 off
    int32_t enter_key = 0;          // 38, 0 Enter sends, 1 Ctrl+Enter sends

    bool operator==(const Settings&) const = default;
};

inline constexpr size_t kMaxFaceName = 31;  // LOGFONT's face name holds 31 and a terminator
inline constexpr int32_t kDefaultBackgroundColour = 14547707;
inline constexpr int32_t kDefaultFontHeight = -13;
inline constexpr int32_t kDefaultFontWeight = 700;
inline constexpr int32_t kMinAwayDelayMs = 180000;

// folder + "QuibblyD4.cfg"; `folder` ends in its separator.
std::string SettingsPath(const std::string& folder);

// The values of a settings file's data, with the load adjustments: a face name cut to 31
// characters, the italic byte's low 8 bits, lines 30 and 31 below 1 read as 1. A missing line
// reads as 0 or empty, a line that is not a plain number as 0.
Settings ParseSettings(std::string_view data);

// `ParseSettings` of folder + "QuibblyD4.cfg"; nothing when it is not a file or cannot be read,
// and the caller then uses `ApplyMissingSettings`.
std::optional<Settings> LoadSettings(const std::string& folder);

// The values in force when there is no settings file.
void ApplyMissingSettings(Settings& settings);

// The file's text, with the save adjustments made in `settings` too (a switch below 1 written
// as its "on" or default value), so that memory and file agree.
std::string FormatSettings(Settings& settings);

// Replaces folder + "QuibblyD4.cfg" with `FormatSettings`. Returns the status text to show,
// "QuibblyD4.CFG Saved", also when the file could not be written: that is not reported.
std::string SaveSettings(Settings& settings, const std::string& folder);

// The colour the windows use for a stored background colour: 0 means the default.
int32_t BackgroundColourInUse(int32_t stored);

// The away delay is at least three minutes; start-up raises a smaller one (the next save then
// writes the raised value).
void RaiseAwayDelay(Settings& settings);

// What start-up does to the loaded or missing-file values before it applies them: the away
// delay raised, a background colour of 0 made the default colour, and with no face name the
// default font ("System", height -13, weight 700). The values in memory are the ones in use,
// so the next save writes them.
void ApplyStartupAdjustments(Settings& settings);
