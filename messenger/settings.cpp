// The messenger's settings file "QuibblyD4.cfg": 38 CR LF lines, one value each.
#include "messenger/settings.h"

#include <array>

#include "common/files.h"
#include "common/line_split.h"
#include "common/numeric_value.h"
#include "messenger/texts.h"

using namespace quibbly;

namespace {

// Lines 1-12 in file order.
std::array<int32_t*, 12> LayoutLines(WindowLayout& l) {
    return {&l.main_height, &l.main_width,  &l.chat_height,      &l.chat_width,
            &l.send_top,    &l.send_width,  &l.send_button_left, &l.send_button_top,
            &l.picker_left, &l.picker_top,  &l.main_top,         &l.main_left};
}

// A switch held below 1 is written (and kept) as `value`.
void AtLeastOne(int32_t& field, int32_t value) {
    // Values of 1 or more are kept as they are, so 2 ("off") survives, while 0, a missing line, or
    // a negative value becomes `value`.
    if (field < 1) field = value;
}

std::string Number(int32_t value) { return std::to_string(value); }

}  // namespace

std::string SettingsPath(const std::string& folder) { return folder + std::string(kSettingsFile); }

Settings ParseSettings(std::string_view data) {
    auto number = [data](int line) { return NumericInt(LineAt(data, line)); };
    Settings s;
    const std::array<int32_t*, 12> layout = LayoutLines(s.layout);
    for (size_t i = 0; i < layout.size(); ++i) *layout[i] = number(static_cast<int>(i) + 1);
    // A 40-character face name keeps its first 31 characters; a shorter one is kept whole.
    s.face_name = LineAt(data, 13).substr(0, kMaxFaceName);
    s.background_colour = number(14);
    s.user_name = LineAt(data, 15);
    s.sound = number(16);
    s.pop_up = number(17);
    s.on_top = number(18);
    s.word_wrap = number(19);
    s.local_echo = number(20);
    s.time_stamps = number(21);
    s.font_height = number(22);
    s.font_weight = number(23);
    // lfItalic is one byte: only the low 8 bits of the number survive.
    s.font_italic = static_cast<int8_t>(static_cast<uint8_t>(number(24) & 0xFF));
    s.minimise_target = number(25);
    s.auto_record = number(26);
    s.away_delay_ms = number(27);
    s.saved_p1 = number(28);
    s.saved_p2 = number(29);
    s.pop_down = number(30);
    s.splash = number(31);
    s.away_now = number(32);
    s.multi_instance = number(33);
    s.lan_mode = number(34);
    s.text_colour = number(35);
    s.tray_icon = number(36);
    s.encryption = number(37);
    s.enter_key = number(38);
    AtLeastOne(s.pop_down, 1);
    AtLeastOne(s.splash, 1);
    return s;
}

std::optional<Settings> LoadSettings(const std::string& folder) {
    const std::optional<std::string> data = files::Read(SettingsPath(folder));
    if (!data) return std::nullopt;
    return ParseSettings(*data);
}

void ApplyMissingSettings(Settings& settings) {
    // Every field is reset first, so the layout is all zeros, and any field not set below stays 0,
    // for example encryption, lan_mode and pop_down.
    settings = Settings{};
    settings.user_name = std::string(kDefaultUserName);
    settings.on_top = 1;
    settings.pop_up = 1;
    settings.sound = 1;
    settings.local_echo = 1;
    settings.time_stamps = 1;
    settings.minimise_target = 1;
    settings.auto_record = 2;
    settings.word_wrap = 1;
    settings.splash = 1;
    settings.multi_instance = 1;
}

std::string FormatSettings(Settings& s) {
    AtLeastOne(s.sound, 1);
    AtLeastOne(s.pop_up, 1);
    AtLeastOne(s.on_top, 1);
    AtLeastOne(s.word_wrap, 1);
    AtLeastOne(s.local_echo, 1);
    AtLeastOne(s.time_stamps, 1);
    AtLeastOne(s.minimise_target, 1);
    AtLeastOne(s.auto_record, 2);
    AtLeastOne(s.pop_down, 1);
    AtLeastOne(s.splash, 1);
    AtLeastOne(s.multi_instance, 1);
    // A negative lan_mode is written as 0, and any value of 1 or more is kept.
    if (s.lan_mode < 1) s.lan_mode = 0;

    std::string text;
    auto line = [&text](std::string_view value) {
        text += value;
        text += kCrLf;
    };
    // This uses the same order as ParseSettings, so saving and then loading gives the same twelve
    // layout values back.
    for (const int32_t* value : LayoutLines(s.layout)) line(Number(*value));
    line(s.face_name);
    line(Number(s.background_colour));
    line(s.user_name);
    for (const int32_t value : {s.sound, s.pop_up, s.on_top, s.word_wrap, s.local_echo,
                                s.time_stamps, s.font_height, s.font_weight,
                                static_cast<int32_t>(s.font_italic), s.minimise_target,
                                s.auto_record, s.away_delay_ms, s.saved_p1, s.saved_p2, s.pop_down,
                                s.splash, s.away_now, s.multi_instance, s.lan_mode, s.text_colour,
                                s.tray_icon, s.encryption, s.enter_key}) {
        line(Number(value));
    }
    return text;
}

std::string SaveSettings(Settings& settings, const std::string& folder) {
    const std::string path = SettingsPath(folder);
    const std::string text = FormatSettings(settings);
    // The old file is removed before the write. If the write then fails, no settings file may
    // remain, and the next start falls back to the missing-file values.
    files::Remove(path);
    files::Write(path, text);
    return std::string(kSettingsSaved);
}

int32_t BackgroundColourInUse(int32_t stored) {
    return stored == 0 ? kDefaultBackgroundColour : stored;
}

void RaiseAwayDelay(Settings& settings) {
    // For example, 60000 is raised to 180000, and any delay of 180000 or more is left as it is.
    if (settings.away_delay_ms < kMinAwayDelayMs) settings.away_delay_ms = kMinAwayDelayMs;
}

void ApplyStartupAdjustments(Settings& settings) {
    RaiseAwayDelay(settings);
    settings.background_colour = BackgroundColourInUse(settings.background_colour);
    // With no face name, the stored height and weight are replaced as well, even if the file had
    // its own values for them.
    if (settings.face_name.empty()) {
        settings.face_name = std::string(kDefaultFaceName);
        settings.font_height = kDefaultFontHeight;
        settings.font_weight = kDefaultFontWeight;
    }
}
