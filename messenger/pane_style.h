// The font and colours of the two rich-text windows, as the settings file keeps them.
#pragma once

#include <cstdint>
#include <string>

#include "messenger/settings.h"

// A LOGFONT's face, height, weight and italic byte, and colours as 0x00BBGGRR.
struct PaneStyle {
    std::string face;
    int32_t height = 0;
    int32_t weight = 0;
    int32_t italic = 0;
    uint32_t text_colour = 0;
    uint32_t background = 0;

    bool operator==(const PaneStyle&) const = default;
};

// The style the settings describe (a stored background of 0 is the default colour).
inline PaneStyle PaneStyleOf(const Settings& s) {
    return {s.face_name,
            s.font_height,
            s.font_weight,
            s.font_italic,
            static_cast<uint32_t>(s.text_colour),
            static_cast<uint32_t>(BackgroundColourInUse(s.background_colour))};
}
