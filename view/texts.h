// Every text the picture viewer shows: titles, menu captions and the file dialog's filters.
#pragma once

#include <array>
#include <string_view>

namespace view {

inline constexpr std::string_view kViewerStartTitle = "Quibbly Photo View 1.1.02";
// Followed by the picture's path as it was passed or chosen.
inline constexpr std::string_view kViewerPictureTitle = "Quibbly Photo Viewer - ";

inline constexpr std::string_view kFileMenu = "&File";
inline constexpr std::string_view kOpenPictureItem = "&Open a Picture";
inline constexpr std::string_view kExitItem = "E&xit";
inline constexpr std::string_view kPictureDialogTitle = "Open a Picture";

struct PictureFilter {
    std::string_view name;
    std::string_view patterns;
};

// In the order the open dialog lists them; the first is selected.
inline constexpr std::array<PictureFilter, 7> kPictureFilters = {{
    {"Supported Files Types(*.bmp;*.gif;*.jpg;*.ico;*.emf;*.wmf)",
     "*.bmp;*.gif;*.jpg;*.ico;*.emf;*.wmf"},
    {"Bitmaps(*.bmp)", "*.bmp"},
    {"GIF Files (*.gif)", "*.gif"},
    {"JPEG Files(*.jpg)", "*.jpg"},
    {"Icons (*.ico)", "*.ico"},
    {"Enhanced Metafiles(*.emf)", "*.emf"},
    {"Windows Metafiles (*.wmf)", "*.wmf"},
}};

}  // namespace view
