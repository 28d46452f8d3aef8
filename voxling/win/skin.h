// The skin bitmap (resource 114) in either colour scheme, and drawing its cells.
#pragma once

#include <windows.h>

enum class SkinCell {
    kButton,
    kButtonPressed,
    kButtonLit,
    kHistory,
    kHistoryPressed,
    kExit,
    kExitPressed,
    kHide,
    kHidePressed,
    kSpeakerOn,
    kSpeakerMuted,
    kMicOn,
    kMicMuted,
    kTxOff,
    kTxOn,
    kSvOff,
    kSvOn,
    kSegmentOff,
    kSegmentOn,
    kThumb,
};

struct SchemeColours {
    COLORREF background;
    COLORREF text;
};
SchemeColours Scheme(bool light);
inline constexpr COLORREF kEditText = RGB(128, 192, 255);
inline constexpr COLORREF kSliderEdge = RGB(100, 120, 220);

class Skin {
  public:
    Skin() = default;
    ~Skin() { Free(); }
    Skin(const Skin&) = delete;
    Skin& operator=(const Skin&) = delete;

    // Builds the bitmap for the scheme: in the light one, every colour-table entry of the dark
    // background becomes the light background.
    void Load(HINSTANCE instance, bool light);
    // Draws the cell stretched over `where`.
    void Draw(HDC dc, SkinCell cell, const RECT& where) const;

  private:
    void Free();
    HBITMAP bitmap_ = nullptr;
};
