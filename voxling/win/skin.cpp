// The skin's cells and the light scheme's colour swap. The cell layout is the one
// res/make_art.py draws.
#include "voxling/win/skin.h"

#include <vector>

#include "voxling/win/ids.h"

namespace {

// One cell of the skin bitmap, in pixels: its top-left corner and its size.
struct CellRect {
    int x, y, w, h;
};

// In SkinCell order.
constexpr CellRect kCells[] = {
    {0, 0, 44, 18},   {44, 0, 44, 18},  {88, 0, 44, 18},                     // buttons
    {0, 18, 14, 14},  {14, 18, 14, 14}, {28, 18, 14, 14}, {42, 18, 14, 14},  // small
    {56, 18, 14, 14}, {70, 18, 14, 14},                                      //
    {0, 32, 24, 14},  {24, 32, 24, 14}, {48, 32, 24, 14}, {72, 32, 24, 14},  // mutes
    {0, 46, 12, 12},  {12, 46, 12, 12}, {24, 46, 12, 12}, {36, 46, 12, 12},  // lights
    {48, 46, 5, 5},   {53, 46, 5, 5},                                        // meter
    {0, 58, 30, 12},                                                         // thumb
};

// The fields go blue, green, red, so these two entries match the background colours Scheme
// returns: RGB(80, 100, 155) for dark and RGB(180, 180, 190) for light.
constexpr RGBQUAD kDarkBackground{155, 100, 80, 0};  // blue, green, red
constexpr RGBQUAD kLightBackground{190, 180, 180, 0};

}  // namespace

SchemeColours Scheme(bool light) {
    if (light)
        return {RGB(180, 180, 190), RGB(32, 32, 128)};
    return {RGB(80, 100, 155), RGB(128, 192, 255)};
}

void Skin::Free() {
    if (bitmap_)
        DeleteObject(bitmap_);
    bitmap_ = nullptr;
}

// Any earlier bitmap is freed first. Each early return leaves bitmap_ null, and Draw then draws
// nothing.
void Skin::Load(HINSTANCE instance, bool light) {
    Free();
    // Resource type 2 is RT_BITMAP, whose data is a BITMAPINFOHEADER, then the colour table, then
    // the pixels, with no file header.
    HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(IDB_SKIN), MAKEINTRESOURCEA(2));
    if (!found)
        return;
    HGLOBAL loaded = LoadResource(instance, found);
    const auto* bytes = static_cast<const char*>(LockResource(loaded));
    const DWORD size = SizeofResource(instance, found);
    if (!bytes || size < sizeof(BITMAPINFOHEADER))
        return;
    // The resource memory is read-only, so the colour table is changed in a copy.
    std::vector<char> copy(bytes, bytes + size);
    auto* info = reinterpret_cast<BITMAPINFO*>(copy.data());
    const BITMAPINFOHEADER& header = info->bmiHeader;
    DWORD colours = header.biClrUsed;
    // A biClrUsed of zero means a full table for 8 bits or fewer. For example, 8 bits gives 256
    // entries, and table_end is 40 + 256 * 4 = 1064 bytes with the usual 40-byte header. Above 8
    // bits the table is empty and the pixels start right after the header.
    if (colours == 0 && header.biBitCount <= 8)
        colours = 1u << header.biBitCount;
    const size_t table_end = header.biSize + colours * sizeof(RGBQUAD);
    if (table_end > size)
        return;
    if (light) {
        for (DWORD i = 0; i < colours; ++i) {
            RGBQUAD& q = info->bmiColors[i];
            if (q.rgbRed == kDarkBackground.rgbRed && q.rgbGreen == kDarkBackground.rgbGreen &&
                q.rgbBlue == kDarkBackground.rgbBlue)
                q = kLightBackground;
        }
    }
    HDC screen = GetDC(nullptr);
    bitmap_ =
        CreateDIBitmap(screen, &header, CBM_INIT, copy.data() + table_end, info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
}

void Skin::Draw(HDC dc, SkinCell cell, const RECT& where) const {
    if (!bitmap_)
        return;
    // The cell is picked by its position in kCells, so each SkinCell value must have its entry at
    // the same index.
    const CellRect& c = kCells[static_cast<int>(cell)];
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap_);
    // COLORONCOLOR drops the extra pixels when shrinking rather than blending them, which keeps
    // the cell's colours unchanged.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, where.left, where.top, where.right - where.left, where.bottom - where.top,
               memory, c.x, c.y, c.w, c.h, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}
