// The voice program's dialogs: incoming call, information, disconnect, chat, settings, about,
// audio tuning and the history list, each working on the program's state.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "common/win/window_object.h"

class VoxlingApp;

// The call history dropped under the address field: a list in a popup of its own, closed by a
// double click, Enter, Escape or the focus leaving it; a selection fills the address field.
class HistoryPopup final : public Wnd {
  public:
    // Shows `entries` under `address_field` (closing one still open); nothing when empty.
    void Open(HINSTANCE instance, HWND owner, HWND address_field,
              const std::vector<std::string>& entries);

  private:
    LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
    void OnListCommand(HWND list, WORD code);

    HWND address_field_ = nullptr;
};

// Fetch results on their way from a fetch thread to the window thread (`VoxlingApp::fetches_`).
inline constexpr UINT kFetchMessage = WM_APP + 2;

struct FetchResult {
    enum Kind { kServerList, kPublicAddress } kind;
    int generation;  // the dialog that asked; a closed or newer dialog drops it
    std::vector<std::string> lines;
};

struct Dialogs {
    static void OpenIncoming(VoxlingApp& app, const std::string& text);
    static void CloseIncoming(VoxlingApp& app);
    static void ShowInformation(VoxlingApp& app, const std::string& text);
    static void OpenChat(VoxlingApp& app);
    static void ChatLine(VoxlingApp& app, const std::string& line);
    static void RefillChatTargets(VoxlingApp& app);
    static void Disconnect(VoxlingApp& app);
    static void Settings(VoxlingApp& app);
    static void About(VoxlingApp& app);
    static void History(VoxlingApp& app);
    static void DeliverFetch(VoxlingApp& app, const FetchResult& result);

  private:
    static INT_PTR CALLBACK IncomingProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
    static INT_PTR CALLBACK InfoProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
    static INT_PTR CALLBACK ChatProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
    static INT_PTR CALLBACK DisconnectProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
    static INT_PTR CALLBACK SettingsProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
    static INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
    static INT_PTR CALLBACK TuningProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
    static void SettingsOpen(VoxlingApp& app, HWND dialog);
    static void SettingsSliderMoved(VoxlingApp& app, HWND dialog, HWND slider);
    static void SettingsOk(VoxlingApp& app, HWND dialog);
    static void ShowSliderValues(HWND dialog, int threshold, int frames, int min_delay,
                                 int max_delay);
    static void TuningStart(VoxlingApp& app, HWND dialog);
    static void TuningTick(VoxlingApp& app, HWND dialog);
    static void TuningEnd(VoxlingApp& app, HWND dialog);
};
