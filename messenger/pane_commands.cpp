// "&Font Set" and "&Color Set": the font, text colour and background of both rich-text windows.
#include <random>

#include "messenger/core_helpers.h"
#include "messenger/messenger.h"
#include "messenger/pane_style.h"
#include "messenger/texts.h"

using namespace quibbly;

using namespace messenger_core;

namespace {

constexpr uint32_t kLargestColour = 0xFFFFFF;

}  // namespace

void Messenger::FontSet() {
    BusyScope busy(state_.busy_flag);
    Settings& s = state_.settings;
    if (const std::optional<PaneStyle> chosen = view_.ChooseChatFont(PaneStyleOf(s))) {
        state_.conversation.keep_send_font = false;
        // The face name is kept for the settings file, which holds at most 31 characters.
        s.face_name = chosen->face.substr(0, kMaxFaceName);
        s.font_height = chosen->height;
        s.font_weight = chosen->weight;
        s.font_italic = static_cast<int8_t>(chosen->italic);
        s.text_colour = static_cast<int32_t>(chosen->text_colour);
        view_.ApplyPaneStyle(PaneStyleOf(s));
    } else {
        view_.ShowStatus(Text(kFontCancelled));
    }
    view_.ScrollChatToEnd();
    if (view_.SendWindowText().empty()) {
        // A blank carries the text colour to what the user types next; a kept stock font stays.
        view_.SetSendWindowText(" ");
        if (!state_.conversation.keep_send_font)
            view_.ApplySendWindowStyle();
        view_.PlaceSendCaret(true);
    } else {
        view_.PlaceSendCaret(false);
    }
}

void Messenger::ColourSet() {
    std::array<uint32_t, 16> custom{};
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<uint32_t> colour(0, kLargestColour);
    for (uint32_t& c : custom)
        c = colour(random);
    Settings& s = state_.settings;
    const std::optional<uint32_t> chosen = view_.ChooseColour(
        static_cast<uint32_t>(BackgroundColourInUse(s.background_colour)), custom);
    if (!chosen) {
        view_.ShowStatus(Text(kColourCancelled));
        return;
    }
    s.background_colour = static_cast<int32_t>(*chosen);
    view_.SetPaneBackground(*chosen);
}
