// The picture viewer's window: the File menu, the start timer, and the picture painted at its
// natural size on white.
#pragma once

#include <windows.h>

#include <string>

#include "common/win/multimedia_timer.h"
#include "common/win/window_object.h"
#include "view/picture_geometry.h"
#include "view/win/ole_picture.h"

class ViewerWindow final : public Wnd {
public:
    explicit ViewerWindow(HINSTANCE instance) : instance_(instance) {}
    ViewerWindow(const ViewerWindow&) = delete;
    ViewerWindow& operator=(const ViewerWindow&) = delete;

    // Creates and shows the empty window; with a non-empty `argument` its picture follows
    // 100 ms later. False when the window could not be created.
    bool Create(const std::string& argument, int show);

private:
    LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
    void OnCommand(UINT id);
    void OnStartTimer();
    void OnPaint();
    void OpenPicture();
    void ShowPicture(const std::string& path);

    HINSTANCE instance_;
    std::string argument_;
    MultimediaTimer start_timer_;
    OlePicture picture_;
    PixelSize picture_size_;
};
