// A picture decoded by the system's OLE loader, owned until released.
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include <string>

#include "view/picture_geometry.h"

class OlePicture {
public:
    OlePicture() = default;
    ~OlePicture() { Release(); }
    OlePicture(const OlePicture&) = delete;
    OlePicture& operator=(const OlePicture&) = delete;

    // Reads the whole file and decodes it; false (and no picture) when the file cannot be read
    // or is no picture the loader knows.
    bool Load(const std::string& path);
    void Release();
    bool loaded() const { return picture_ != nullptr; }

    // The size in HIMETRIC units.
    long himetric_width() const { return himetric_width_; }
    long himetric_height() const { return himetric_height_; }

    // Draws the whole picture with its top-left corner at 0,0 in `size` pixels.
    void Render(HDC dc, PixelSize size) const;

private:
    IPicture* picture_ = nullptr;
    long himetric_width_ = 0;
    long himetric_height_ = 0;
};
