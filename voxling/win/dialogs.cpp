// The side dialogs: incoming call, information, chat, disconnect, settings, about, tuning and
// the history list. Modeless ones exist at most once; fetch results reach only the dialog that
// asked for them, and only while it is open.
#include "voxling/win/dialogs.h"

#include <commctrl.h>
#include <mmsystem.h>
#include <shellapi.h>

#include <memory>
#include <optional>
#include <thread>

#include "common/win/controls.h"
#include "common/win/posted_calls.h"
#include "voxling/app_texts.h"
#include "voxling/codec.h"
#include "voxling/datagram.h"
#include "voxling/engine.h"
#include "voxling/web_fetch.h"
#include "voxling/win/ids.h"
#include "voxling/win/startup_shortcut.h"
#include "voxling/win/voxling_app.h"
#include "voxling/win_audio/wave_devices.h"
#include "voxling/window_rules.h"

using namespace voxling;

namespace {

// Timer id of the incoming-call dialog. kTuningTimer has the same value without clashing, because
// timer ids are kept per window and the two timers live on different dialogs.
constexpr UINT_PTR kIncomingTimer = 1;
// One minute for the user to answer before IncomingProc refuses the call on the user's behalf.
constexpr UINT kIncomingTimeoutMs = 60000;
constexpr UINT_PTR kTuningTimer = 1;
// Each tick of the tuning timer pulls one frame from the recorder, so the level bar and the tuning
// session advance every 10 ms.
constexpr UINT kTuningTickMs = 10;
// Codec indices 0 to 9 are probed with FindCodec, both when the settings dialog fills its codec
// list and when SettingsOk maps the chosen name back to an index.
constexpr int kCodecSlots = 10;
// Clipboard text is cut to this many bytes before copying. The terminating NUL comes on top of it.
constexpr size_t kClipboardLimit = 999;
// Serves both as the chat entry's EM_LIMITTEXT and as the cut applied to the text before sending,
// so pasted text cannot exceed it either.
constexpr size_t kChatLimit = 299;
constexpr int kHistoryListId = 100;
// Largest height of the history popup, in pixels. Longer lists scroll instead of growing.
constexpr int kHistoryMaxHeight = 170;
constexpr const char* kHistoryClass = "LISTBOXCONTAINER";
// Colour of the tuning label while tuning_quiet is set; otherwise it is painted black.
constexpr COLORREF kQuietColour = RGB(255, 0, 0);

// Copies a string_view into a std::string so that .c_str() gives the NUL-terminated pointer the
// Win32 calls need. A string_view carries no such guarantee.
std::string Text(std::string_view text) {
    return std::string(text);
}

// The program behind a dialog, kept from WM_INITDIALOG's argument; null before it.
VoxlingApp* DialogApp(HWND dialog, UINT message, LPARAM lparam) {
    // WM_INITDIALOG's lparam is the VoxlingApp pointer passed as the last argument of
    // CreateDialogParamA or DialogBoxParamA. Storing it in DWLP_USER lets every later message find
    // it. Messages that arrive before WM_INITDIALOG get null, which is why each dialog procedure
    // checks the pointer.
    if (message == WM_INITDIALOG)
        SetWindowLongPtrA(dialog, DWLP_USER, lparam);
    return reinterpret_cast<VoxlingApp*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// Reads a trackbar's position. Each caller inverts or offsets it back into a setting value.
int Position(HWND dialog, int id) {
    return static_cast<int>(SendDlgItemMessageA(dialog, id, TBM_GETPOS, 0, 0));
}

void SetPosition(HWND dialog, int id, int position) {
    SendDlgItemMessageA(dialog, id, TBM_SETPOS, TRUE, position);
}

// MAKELPARAM packs low and high into 16-bit halves, so both ends of a range must fit in 16 bits.
void SetRange(HWND dialog, int id, int low, int high) {
    SendDlgItemMessageA(dialog, id, TBM_SETRANGE, TRUE, MAKELPARAM(low, high));
}

bool Checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void Check(HWND dialog, int id, bool on) {
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

// Defaults to combo boxes; list boxes pass LB_ADDSTRING. The control copies the text, so a
// temporary string is enough.
void AddItem(HWND dialog, int id, const std::string& text, UINT message = CB_ADDSTRING) {
    SendDlgItemMessageA(dialog, id, message, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Asks for the length first and allocates one extra byte for the NUL the control writes, then
// trims that byte off. A zero length, or LB_ERR or CB_ERR (negative), yields an empty string.
std::string ItemText(HWND list, int index, bool combo) {
    const LRESULT length = SendMessageA(list, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, index, 0);
    if (length <= 0)
        return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(list, combo ? CB_GETLBTEXT : LB_GETTEXT, index,
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

// "Cannot open clipboard" when another program holds it.
void CopyToClipboard(HWND owner, std::string text) {
    // Longer text is cut here: 1200 bytes become the first 999.
    if (text.size() > kClipboardLimit)
        text.resize(kClipboardLimit);
    // Another program holding the clipboard makes OpenClipboard fail. The user is told and nothing
    // is copied.
    if (!OpenClipboard(owner)) {
        MessageBoxA(owner, Text(kCannotOpenClipboard).c_str(), Text(kTitleClipboard).c_str(),
                    MB_OK | MB_ICONERROR);
        return;
    }
    EmptyClipboard();
    // SetClipboardData wants movable global memory. The extra byte holds the NUL that CF_TEXT
    // needs.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (memory) {
        memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
        GlobalUnlock(memory);
        // On success the clipboard owns the memory. Only when the handover fails is it freed here.
        if (!SetClipboardData(CF_TEXT, memory))
            GlobalFree(memory);
    }
    CloseClipboard();
}

// The web base address of the voice program's pages, without a closing "/".
std::string WebBase(const Services& services) {
    std::string base = services.Value(ServiceId::kVoxlingWeb);
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base;
}

// One tuning at a time: the dialog is modal.
std::optional<TuningSession> tuning;
// Set when the tuning session reports now_quiet, and cleared on completion or restart.
// WM_CTLCOLORSTATIC reads it to paint the label red.
bool tuning_quiet = false;

}  // namespace

namespace {

// Any thread: `result` reaches its dialog on the window thread. The queue is shared with the
// fetch thread, so a fetch still running when the program ends has somewhere to post to; its
// call then never runs, and `app` is never used.
void PostFetch(VoxlingApp& app, const std::shared_ptr<PostedCalls>& fetches, FetchResult result) {
    // The result is copied into the posted call, which later runs DeliverFetch on the window
    // thread. The shared_ptr copy held by the fetch thread keeps the queue alive even if the
    // program has dropped its own.
    fetches->Post([&app, result] { Dialogs::DeliverFetch(app, result); });
}

}  // namespace

// A result is used only if its dialog still exists and its generation equals the one stored when
// that dialog opened. A fetch started by an earlier opening carries a smaller generation and is
// dropped. Server-list lines are appended after the empty first item; for the public address, the
// single element holds the whole body.
void Dialogs::DeliverFetch(VoxlingApp& app, const FetchResult& result) {
    if (result.kind == FetchResult::kServerList) {
        if (app.settings_dialog_ && IsWindow(app.settings_dialog_) &&
            result.generation == app.settings_generation_)
            for (const std::string& line : result.lines)
                AddItem(app.settings_dialog_, IDC_S_VOXSERVER, line);
    } else if (app.about_dialog_ && IsWindow(app.about_dialog_) &&
               result.generation == app.about_generation_ && !result.lines.empty()) {
        SetDlgItemTextA(app.about_dialog_, IDC_A_ADDRESS, result.lines.front().c_str());
    }
}

// ---- Incoming call and information --------------------------------------------------------

void Dialogs::OpenIncoming(VoxlingApp& app, const std::string& text) {
    // Only one incoming dialog exists. A second call reuses it, replacing the text and restarting
    // the timer.
    if (!app.incoming_)
        app.incoming_ =
            CreateDialogParamA(app.instance_, MAKEINTRESOURCEA(IDD_INCOMING), app.window_,
                               IncomingProc, reinterpret_cast<LPARAM>(&app));
    if (!app.incoming_)
        return;
    SetDlgItemTextA(app.incoming_, IDC_TEXT, text.c_str());
    // SetTimer with an existing id replaces that timer, so every call shown gets a full minute
    // from now.
    SetTimer(app.incoming_, kIncomingTimer, kIncomingTimeoutMs, nullptr);
    ShowWindow(app.incoming_, SW_SHOW);
    SetForegroundWindow(app.incoming_);
}

void Dialogs::CloseIncoming(VoxlingApp& app) {
    // DestroyWindow also removes the dialog's timer. Clearing the pointer makes the next
    // OpenIncoming create a fresh dialog.
    if (app.incoming_)
        DestroyWindow(app.incoming_);
    app.incoming_ = nullptr;
}

INT_PTR CALLBACK Dialogs::IncomingProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    VoxlingApp* app = DialogApp(dialog, message, lparam);
    // Returning TRUE from WM_INITDIALOG lets the system set the default focus.
    if (message == WM_INITDIALOG)
        return TRUE;
    if (!app)
        return FALSE;
    if (message == WM_COMMAND && (LOWORD(wparam) == IDYES || LOWORD(wparam) == IDNO)) {
        const bool accept = LOWORD(wparam) == IDYES;
        // A null sound name stops any sound PlaySound is playing. This happens only on accept;
        // refusing leaves it alone.
        if (accept)
            PlaySoundA(nullptr, nullptr, 0);
        CloseIncoming(*app);
        app->engine_->Answer(accept);
        return TRUE;
    }
    if (message == WM_TIMER && wparam == kIncomingTimer) {
        // Nobody answered: the caller is refused and the call is marked as missed.
        CloseIncoming(*app);
        app->engine_->Answer(false);
        app->SetLogMark(true);
        return TRUE;
    }
    return FALSE;
}

void Dialogs::ShowInformation(VoxlingApp& app, const std::string& text) {
    // Only one information box exists. A new message replaces the text of the open one.
    if (!app.info_)
        app.info_ = CreateDialogParamA(app.instance_, MAKEINTRESOURCEA(IDD_INFO), app.window_,
                                       InfoProc, reinterpret_cast<LPARAM>(&app));
    if (!app.info_)
        return;
    SetDlgItemTextA(app.info_, IDC_TEXT, text.c_str());
    ShowWindow(app.info_, SW_SHOW);
    SetForegroundWindow(app.info_);
}

INT_PTR CALLBACK Dialogs::InfoProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    VoxlingApp* app = DialogApp(dialog, message, lparam);
    if (message == WM_INITDIALOG)
        return TRUE;
    // OK and Cancel destroy the modeless box and clear the pointer, so the next ShowInformation
    // creates it again.
    if (app && message == WM_COMMAND && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
        DestroyWindow(dialog);
        app->info_ = nullptr;
        return TRUE;
    }
    return FALSE;
}

// ---- Chat -----------------------------------------------------------------------------------

void Dialogs::OpenChat(VoxlingApp& app) {
    // Only one chat window exists. It has no owner, so it is not hidden when the main window is
    // minimized.
    if (app.chat_)
        return;
    app.chat_ = CreateDialogParamA(app.instance_, MAKEINTRESOURCEA(IDD_CHAT), nullptr, ChatProc,
                                   reinterpret_cast<LPARAM>(&app));
    if (!app.chat_)
        return;
    // Index 0 of the target combo is always "everyone", followed by the party names. ChatProc
    // relies on that order.
    RefillChatTargets(app);
    SendDlgItemMessageA(app.chat_, IDC_CHAT_ENTRY, EM_LIMITTEXT, kChatLimit, 0);
    ShowWindow(app.chat_, SW_SHOW);
}

// Each incoming line opens the chat window if it was closed, so no line is lost to a closed
// window.
void Dialogs::ChatLine(VoxlingApp& app, const std::string& line) {
    OpenChat(app);
    if (!app.chat_)
        return;
    HWND lines = GetDlgItem(app.chat_, IDC_CHAT_LINES);
    const LRESULT index =
        SendMessageA(lines, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    // Scrolls to the index LB_ADDSTRING returned, which keeps the newest line in view.
    SendMessageA(lines, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
    // Above every other window for a moment, without staying on top.
    SetWindowPos(app.chat_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    SetWindowPos(app.chat_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

// Rebuilds the target combo from the current party snapshot and resets the selection to
// "everyone".
void Dialogs::RefillChatTargets(VoxlingApp& app) {
    if (!app.chat_)
        return;
    HWND targets = GetDlgItem(app.chat_, IDC_CHAT_TARGET);
    SendMessageA(targets, CB_RESETCONTENT, 0, 0);
    AddItem(app.chat_, IDC_CHAT_TARGET, Text(kEveryone));
    for (const PartyInfo& party : app.engine_->Parties().Snapshot())
        AddItem(app.chat_, IDC_CHAT_TARGET, party.name);
    SendMessageA(targets, CB_SETCURSEL, 0, 0);
}

INT_PTR CALLBACK Dialogs::ChatProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    VoxlingApp* app = DialogApp(dialog, message, lparam);
    if (message == WM_INITDIALOG)
        return TRUE;
    if (!app)
        return FALSE;
    // WM_CLOSE and Cancel (Escape) destroy this modeless window. EndDialog would only hide it. The
    // pointer is cleared so OpenChat can create it again.
    if (message == WM_CLOSE || (message == WM_COMMAND && LOWORD(wparam) == IDCANCEL)) {
        DestroyWindow(dialog);
        app->chat_ = nullptr;
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    if (LOWORD(wparam) == IDOK) {
        // The entry is read, cut to the limit and cleared before any sending. An empty line sends
        // nothing.
        std::string text = WindowText(GetDlgItem(dialog, IDC_CHAT_ENTRY));
        if (text.size() > kChatLimit)
            text.resize(kChatLimit);
        SetDlgItemTextA(dialog, IDC_CHAT_ENTRY, "");
        if (text.empty())
            return TRUE;
        HWND targets = GetDlgItem(dialog, IDC_CHAT_TARGET);
        const int chosen = static_cast<int>(SendMessageA(targets, CB_GETCURSEL, 0, 0));
        // A chosen index of 0 or less covers both "everyone" and CB_ERR (-1, nothing selected).
        const std::string target = chosen <= 0 ? Text(kEveryone) : ItemText(targets, chosen, true);
        if (chosen <= 0) {
            // An empty address sends the line to every party.
            app->engine_->SendChat({}, text);
        } else {
            // Matching is by name, so every party sharing the chosen name receives the line.
            for (const PartyInfo& party : app->engine_->Parties().Snapshot())
                if (party.name == target)
                    app->engine_->SendChat(party.address, text);
        }
        return TRUE;
    }
    if (LOWORD(wparam) == IDC_CHAT_LINES && HIWORD(wparam) == LBN_DBLCLK) {
        HWND lines = GetDlgItem(dialog, IDC_CHAT_LINES);
        const int index = static_cast<int>(SendMessageA(lines, LB_GETCURSEL, 0, 0));
        // A double-click copies that line, through ChatCopyText, to the clipboard. Clearing the
        // selection afterwards leaves nothing highlighted.
        if (index >= 0)
            CopyToClipboard(dialog, ChatCopyText(ItemText(lines, index, false)));
        SendMessageA(lines, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        return TRUE;
    }
    return FALSE;
}

// ---- Disconnect -----------------------------------------------------------------------------

void Dialogs::Disconnect(VoxlingApp& app) {
    DialogBoxParamA(app.instance_, MAKEINTRESOURCEA(IDD_DISCONNECT), app.window_, DisconnectProc,
                    reinterpret_cast<LPARAM>(&app));
}

INT_PTR CALLBACK Dialogs::DisconnectProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    VoxlingApp* app = DialogApp(dialog, message, lparam);
    if (message == WM_INITDIALOG) {
        // The list shows "everyone" at index 0, then one PartyLine per party. OK reads the address
        // back out of that same text.
        AddItem(dialog, IDC_DISCONNECT_LIST, Text(kEveryone), LB_ADDSTRING);
        for (const PartyInfo& party : app->engine_->Parties().Snapshot())
            AddItem(dialog, IDC_DISCONNECT_LIST, PartyLine(party.name, party.address),
                    LB_ADDSTRING);
        return TRUE;
    }
    if (!app || message != WM_COMMAND)
        return FALSE;
    if (LOWORD(wparam) == IDOK) {
        HWND list = GetDlgItem(dialog, IDC_DISCONNECT_LIST);
        const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        // LB_GETSEL is positive for a selected item. When "everyone" is selected, all parties are
        // hung up and other selections are ignored.
        if (SendMessageA(list, LB_GETSEL, 0, 0) > 0) {
            app->engine_->Hangup({}, kHangupNormal);
        } else {
            for (int i = 1; i < count; ++i) {
                if (SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(i), 0) <= 0)
                    continue;
                // A line that PartyLineAddress cannot parse is skipped without hanging anyone up.
                if (const auto address = PartyLineAddress(ItemText(list, i, false)))
                    app->engine_->Hangup(*address, kHangupNormal);
            }
        }
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    if (LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

// ---- Settings -------------------------------------------------------------------------------

void Dialogs::Settings(VoxlingApp& app) {
    // Modal. Once it returns, the pointer is cleared so late fetch results and tuning ticks stop
    // touching the settings dialog.
    DialogBoxParamA(app.instance_, MAKEINTRESOURCEA(IDD_SETTINGS), app.window_, SettingsProc,
                    reinterpret_cast<LPARAM>(&app));
    app.settings_dialog_ = nullptr;
}

void Dialogs::ShowSliderValues(HWND dialog, int threshold, int frames, int min_delay,
                               int max_delay) {
    SetDlgItemTextA(dialog, IDC_S_THRESHOLD_TEXT, ThresholdText(threshold).c_str());
    SetDlgItemInt(dialog, IDC_S_FRAMES_TEXT, static_cast<UINT>(frames), FALSE);
    SetDlgItemInt(dialog, IDC_S_MIN_TEXT, static_cast<UINT>(min_delay), FALSE);
    SetDlgItemInt(dialog, IDC_S_MAX_TEXT, static_cast<UINT>(max_delay), FALSE);
}

void Dialogs::SettingsOpen(VoxlingApp& app, HWND dialog) {
    // The generation is raised before the fetch starts, so any earlier fetch still running is
    // recognised as stale in DeliverFetch.
    app.settings_dialog_ = dialog;
    const int generation = ++app.settings_generation_;
    const VoxlingSettings& s = app.settings_;

    // The server list arrives in the background; the empty line is always first.
    AddItem(dialog, IDC_S_VOXSERVER, "");
    // The list's address comes from the ini, with the built-in address as the default.
    const std::string url = ReadServersList(app.ini_, BuiltInServerListUrl(app.services_));
    // The thread takes its own copy of the fetch queue and of the URL, and is detached. Only a
    // successful fetch posts a result; on failure the combo keeps just what is already in it.
    std::thread([&app, fetches = app.fetches_, url, generation] {
        if (auto servers = FetchServerList(url))
            PostFetch(app, fetches, {FetchResult::kServerList, generation, std::move(*servers)});
    }).detach();

    SendDlgItemMessageA(dialog, IDC_S_IDENTITY, EM_LIMITTEXT, kIdentityLimit, 0);
    SendDlgItemMessageA(dialog, IDC_S_PASSWORD, EM_LIMITTEXT, kPasswordLimit, 0);
    SendDlgItemMessageA(dialog, IDC_S_VOXSERVER, CB_LIMITTEXT, kAddressLimit, 0);
    SetDlgItemTextA(dialog, IDC_S_IDENTITY, s.identity.c_str());
    SetDlgItemTextA(dialog, IDC_S_PASSWORD, s.password.c_str());
    SetDlgItemTextA(dialog, IDC_S_VOXSERVER, s.voxserver.c_str());
    // A codec is listed only if FindCodec knows its index and the audio layer reports it
    // available. If the saved codec is missing, nothing is selected, and SettingsOk then stores
    // codec 0.
    for (int index = 0; index < kCodecSlots; ++index) {
        const CodecInfo* codec = FindCodec(index);
        if (!codec || !app.audio_.Availability().Available(index))
            continue;
        AddItem(dialog, IDC_S_CODEC, Text(codec->name));
        if (index == s.codec)
            SendDlgItemMessageA(dialog, IDC_S_CODEC, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>(Text(codec->name).c_str()));
    }
    Check(dialog, IDC_S_HQ, s.hq);
    Check(dialog, IDC_S_MIC_GAIN, s.in_gain);
    Check(dialog, IDC_S_OUT_GAIN, s.out_gain);
    Check(dialog, IDC_S_LOG, s.generate_log);
    Check(dialog, IDC_S_BEEPER, s.beeper);
    Check(dialog, IDC_S_LIGHT, s.light_background);
    Check(dialog, IDC_S_AUTOSTART, StartupShortcutExists());
    // The answer-mode radio buttons have consecutive ids starting at IDC_S_ASK. SettingsOk reads
    // modes 0 to 3 back with the same offset.
    Check(dialog, IDC_S_ASK + s.autoanswer, true);
    // The wave mapper goes first, so combo index = device + 1. Device -1 (the mapper) selects
    // index 0, and SettingsOk subtracts the 1 again.
    const auto fill_devices = [&](int id, const std::vector<std::string>& names, int device) {
        AddItem(dialog, id, Text(kWaveMapper));
        for (const std::string& name : names)
            AddItem(dialog, id, name);
        SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(device + 1), 0);
    };
    fill_devices(IDC_S_RECORD_DEVICE, WaveInDeviceNames(), s.record_device);
    fill_devices(IDC_S_PLAY_DEVICE, WaveOutDeviceNames(), s.play_device);
    for (const std::string_view name : kPriorityNames)
        AddItem(dialog, IDC_S_PRIORITY, Text(name));
    SendDlgItemMessageA(dialog, IDC_S_PRIORITY, CB_SETCURSEL,
                        static_cast<WPARAM>(ReadPriority(app.ini_)), 0);
    SetDlgItemInt(dialog, IDC_S_PORT, static_cast<UINT>(s.port), FALSE);

    // The threshold is stored as its negation: a threshold t sits at position -t.
    // SettingsSliderMoved negates it back.
    SetRange(dialog, IDC_S_THRESHOLD, 0, -kThresholdMin);
    SetRange(dialog, IDC_S_FRAMES, kFramesPerPacketMin, kFramesPerPacketMax);
    SetRange(dialog, IDC_S_MIN_DELAY, 0, kDelaySliderMax);
    SetRange(dialog, IDC_S_MAX_DELAY, 0, kDelaySliderMax);
    SetPosition(dialog, IDC_S_THRESHOLD, -s.input_threshold);
    // The frames slider is inverted: f frames sit at position kFramesPerPacketMax + 1 - f.
    // SettingsSliderMoved applies the same formula to recover f.
    SetPosition(dialog, IDC_S_FRAMES, kFramesPerPacketMax + 1 - s.frames_per_packet);
    // On these vertical sliders the top is position 0, so the inversion puts delay 0 at the bottom
    // and larger delays higher up.
    SetPosition(dialog, IDC_S_MIN_DELAY, kDelaySliderMax - s.delay);
    SetPosition(dialog, IDC_S_MAX_DELAY, kDelaySliderMax - s.max_delay);
    ShowSliderValues(dialog, s.input_threshold, s.frames_per_packet, s.delay, s.max_delay);
}

// Runs for every slider's WM_VSCROLL and reads all four sliders. Every value is applied and
// written to the ini at once, so Cancel does not undo slider moves.
void Dialogs::SettingsSliderMoved(VoxlingApp& app, HWND dialog, HWND slider) {
    VoxlingSettings& s = app.settings_;
    const int threshold = -Position(dialog, IDC_S_THRESHOLD);
    const int frames = kFramesPerPacketMax + 1 - Position(dialog, IDC_S_FRAMES);
    int min_delay = kDelaySliderMax - Position(dialog, IDC_S_MIN_DELAY);
    int max_delay = kDelaySliderMax - Position(dialog, IDC_S_MAX_DELAY);
    // Moving the max slider rules max against min. Any other slider, the threshold and frames
    // included, rules min against max. A ruled value is pushed back onto its slider.
    if (slider == GetDlgItem(dialog, IDC_S_MAX_DELAY)) {
        const int ruled = RuledMaxDelay(max_delay, min_delay);
        if (ruled != max_delay)
            SetPosition(dialog, IDC_S_MAX_DELAY, kDelaySliderMax - ruled);
        max_delay = ruled;
    } else {
        const int ruled = RuledMinDelay(min_delay, max_delay);
        if (ruled != min_delay)
            SetPosition(dialog, IDC_S_MIN_DELAY, kDelaySliderMax - ruled);
        min_delay = ruled;
    }
    ShowSliderValues(dialog, threshold, frames, min_delay, max_delay);

    s.input_threshold = threshold;
    app.recorder_.SetThreshold(threshold);
    WriteInt(app.ini_, kKeyInputThreshold, threshold);
    // Engine settings are reapplied only when the frame count actually changed, not on every
    // slider move.
    if (frames != s.frames_per_packet) {
        s.frames_per_packet = frames;
        app.ApplyEngineSettings();
    }
    WriteInt(app.ini_, kKeyFramesPerPacket, frames);
    s.delay = min_delay;
    s.max_delay = max_delay;
    {
        // The stored player settings change under player_mutex_. ForEachPlayer then brings the
        // running players in line.
        std::lock_guard lock(app.player_mutex_);
        app.player_settings_.delay_ms = min_delay;
        app.player_settings_.max_delay_ms = max_delay;
    }
    app.ForEachPlayer([&](Player& player) {
        player.SetMaxDelay(max_delay);
        player.SetDelay(min_delay);
    });
    WriteInt(app.ini_, kKeyDelay, min_delay);
    WriteInt(app.ini_, kKeyMaxDelay, max_delay);
}

void Dialogs::SettingsOk(VoxlingApp& app, HWND dialog) {
    VoxlingSettings& s = app.settings_;
    // A copy of the old values lets the end of SettingsOk reapply only what changed.
    const VoxlingSettings before = s;
    s.generate_log = Checked(dialog, IDC_S_LOG);
    // Any checked radio wins. If none is checked, the old answer mode stays.
    for (int mode = 0; mode < 4; ++mode)
        if (Checked(dialog, IDC_S_ASK + mode))
            s.autoanswer = mode;
    s.in_gain = Checked(dialog, IDC_S_MIC_GAIN);
    s.out_gain = Checked(dialog, IDC_S_OUT_GAIN);
    s.hq = Checked(dialog, IDC_S_HQ);
    // The codec resets to 0 and is replaced by the index whose name equals the selected text. No
    // selection or no match leaves 0.
    s.codec = 0;
    HWND codecs = GetDlgItem(dialog, IDC_S_CODEC);
    const int chosen = static_cast<int>(SendMessageA(codecs, CB_GETCURSEL, 0, 0));
    if (chosen >= 0) {
        const std::string name = ItemText(codecs, chosen, true);
        for (int index = 0; index < kCodecSlots; ++index)
            if (const CodecInfo* codec = FindCodec(index); codec && codec->name == name)
                s.codec = index;
    }
    s.identity = CutIdentity(WindowText(GetDlgItem(dialog, IDC_S_IDENTITY)));
    s.password = WindowText(GetDlgItem(dialog, IDC_S_PASSWORD)).substr(0, kPasswordLimit);
    const int priority =
        static_cast<int>(SendDlgItemMessageA(dialog, IDC_S_PRIORITY, CB_GETCURSEL, 0, 0));
    // CB_ERR, or anything outside 0 to 3, falls back to normal priority, which is applied at once.
    s.priority = priority >= 0 && priority <= 3 ? priority : kPriorityNormal;
    app.ApplyPriority();
    BOOL port_read = FALSE;
    const UINT port = GetDlgItemInt(dialog, IDC_S_PORT, &port_read, FALSE);
    // A port is taken only when it parses, lies in 1 to 65535 and differs from the current one. It
    // is just stored here; the engine reapply below does not look at the port.
    if (port_read && port >= 1 && port <= 65535 && static_cast<int>(port) != s.port) {
        MessageBoxA(dialog, Text(kPortChanged).c_str(), Text(kTitlePortChanged).c_str(),
                    MB_OK | MB_ICONINFORMATION);
        s.port = static_cast<int>(port);
    }
    s.voxserver = WindowText(GetDlgItem(dialog, IDC_S_VOXSERVER)).substr(0, kAddressLimit);
    // The server address is saved even when SetServer cannot find it; the user only sees an error.
    if (!app.engine_->SetServer(s.voxserver))
        MessageBoxA(dialog, Text(kVoxserverNotFound).c_str(), Text(kTitleSettings).c_str(),
                    MB_OK | MB_ICONERROR);
    s.play_device =
        static_cast<int>(SendDlgItemMessageA(dialog, IDC_S_PLAY_DEVICE, CB_GETCURSEL, 0, 0)) - 1;
    s.record_device =
        static_cast<int>(SendDlgItemMessageA(dialog, IDC_S_RECORD_DEVICE, CB_GETCURSEL, 0, 0)) - 1;
    // Nothing selected gives CB_ERR - 1 = -2, which is clamped to -1, the wave mapper.
    s.play_device = s.play_device < -1 ? -1 : s.play_device;
    s.record_device = s.record_device < -1 ? -1 : s.record_device;
    s.light_background = Checked(dialog, IDC_S_LIGHT);
    s.beeper = Checked(dialog, IDC_S_BEEPER);
    WriteDialogSettings(app.ini_, UserSecretProtector(), s);

    {
        std::lock_guard lock(app.player_mutex_);
        app.player_settings_.out_gain = s.out_gain;
        app.player_settings_.device = s.play_device;
    }
    app.ForEachPlayer([&](Player& player) {
        player.SetOutGain(s.out_gain);
        player.SetDevice(s.play_device);
    });
    app.recorder_.SetInGain(s.in_gain);
    app.recorder_.SetDevice(s.record_device);
    // The colour scheme and skin are rebuilt only when the background choice changed.
    if (s.light_background != before.light_background)
        app.ApplySchemeAndSkin();
    char path[MAX_PATH] = {};
    // The startup shortcut points at this executable. It is created or removed on every OK to
    // match the checkbox.
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (Checked(dialog, IDC_S_AUTOSTART))
        CreateStartupShortcut(path);
    else
        RemoveStartupShortcut();
    // The engine is reconfigured only when a field it uses changed.
    if (s.identity != before.identity || s.password != before.password ||
        s.autoanswer != before.autoanswer || s.codec != before.codec || s.hq != before.hq ||
        s.generate_log != before.generate_log)
        app.ApplyEngineSettings();
    // A registration leaves at once, and the light waits for the server's answer.
    app.engine_->RegisterNow();
    app.sv_light_ = false;
    // Repaints the server light in the main window so it shows off until the server answers.
    InvalidateRect(GetDlgItem(app.dialog_, IDC_SV_LIGHT), nullptr, FALSE);
}

INT_PTR CALLBACK Dialogs::SettingsProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    VoxlingApp* app = DialogApp(dialog, message, lparam);
    if (message == WM_INITDIALOG) {
        SettingsOpen(*app, dialog);
        return TRUE;
    }
    if (!app)
        return FALSE;
    switch (message) {
        case WM_VSCROLL:
            // A trackbar's WM_VSCROLL carries the trackbar's own window in lparam.
            SettingsSliderMoved(*app, dialog, reinterpret_cast<HWND>(lparam));
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wparam)) {
                case IDOK:
                    SettingsOk(*app, dialog);
                    EndDialog(dialog, IDOK);
                    return TRUE;
                case IDCANCEL:
                    EndDialog(dialog, IDCANCEL);
                    return TRUE;
                case IDC_S_TUNE:
                    // Tuning takes over the recorder, so it is refused while any party is
                    // connected. It runs modally over the settings dialog.
                    if (!app->engine_->Parties().Empty())
                        MessageBoxA(dialog, Text(kDisconnectFirst).c_str(),
                                    Text(kTitleTuning).c_str(), MB_OK | MB_ICONERROR);
                    else
                        DialogBoxParamA(app->instance_, MAKEINTRESOURCEA(IDD_TUNING), dialog,
                                        TuningProc, reinterpret_cast<LPARAM>(app));
                    return TRUE;
                default:
                    return FALSE;
            }
        default:
            return FALSE;
    }
}

// ---- Audio tuning ---------------------------------------------------------------------------

void Dialogs::TuningStart(VoxlingApp& app, HWND dialog) {
    // Also runs on Redo, so the quiet flag and the label start over as well.
    tuning_quiet = false;
    SetDlgItemTextA(dialog, IDC_T_LABEL, Text(kTuneSpeak).c_str());
    SendDlgItemMessageA(dialog, IDC_T_LEVEL_BAR, PBM_SETRANGE, 0, MAKELPARAM(0, 50));
    // The threshold slider runs 0 to 50 at position threshold + 50: a threshold of -20 sits at 30,
    // and TuningTick uses the same offset.
    SetRange(dialog, IDC_T_THRESHOLD, 0, 50);
    SetPosition(dialog, IDC_T_THRESHOLD, app.settings_.input_threshold + 50);
    SetDlgItemTextA(dialog, IDC_T_THRESHOLD_TEXT,
                    ThresholdText(app.settings_.input_threshold).c_str());
    SetRange(dialog, IDC_T_MIC, 0, kLevelMax);
    SetPosition(dialog, IDC_T_MIC, kLevelMax - app.settings_.rec_level);
    // Capture is restarted for the tuning run. A nonzero result from StartCapture means the device
    // could not be opened, and the dialog ends.
    app.recorder_.StopCapture();
    if (app.recorder_.StartCapture(0, kInputBufferingMs) != 0) {
        MessageBoxA(dialog, Text(kDeviceInUse).c_str(), Text(kTitleTuning).c_str(),
                    MB_OK | MB_ICONERROR);
        EndDialog(dialog, IDCANCEL);
        return;
    }
    // The session is seeded with the current level and threshold. On Redo, emplace replaces the
    // previous session.
    tuning.emplace(app.settings_.rec_level, app.settings_.input_threshold);
    SetTimer(dialog, kTuningTimer, kTuningTickMs, nullptr);
}

void Dialogs::TuningTick(VoxlingApp& app, HWND dialog) {
    if (!tuning)
        return;
    // The frame's content is discarded; pulling it is what lets the recorder update InputLevel.
    std::string frame;
    app.recorder_.NextFrame(frame);
    const int level = app.recorder_.InputLevel();
    SendDlgItemMessageA(dialog, IDC_T_LEVEL_BAR, PBM_SETPOS,
                        static_cast<WPARAM>(TuningSession::BarPosition(level)), 0);
    const TuningSession::Step step = tuning->Tick(level);
    if (step.level_changed) {
        app.settings_.rec_level = tuning->mic_level();
        app.SetRecordLevel(tuning->mic_level());
        SetPosition(dialog, IDC_T_MIC, kLevelMax - tuning->mic_level());
        SetPosition(app.dialog_, IDC_MIC_SLIDER, kLevelMax - tuning->mic_level());
    }
    if (step.threshold_changed) {
        const int threshold = tuning->threshold();
        app.settings_.input_threshold = threshold;
        app.recorder_.SetThreshold(threshold);
        SetPosition(dialog, IDC_T_THRESHOLD, threshold + 50);
        SetDlgItemTextA(dialog, IDC_T_THRESHOLD_TEXT, ThresholdText(threshold).c_str());
        // Tuning opens only from the settings dialog, so that dialog is normally open and its
        // slider and text follow the threshold too.
        if (app.settings_dialog_) {
            SetPosition(app.settings_dialog_, IDC_S_THRESHOLD, -threshold);
            SetDlgItemTextA(app.settings_dialog_, IDC_S_THRESHOLD_TEXT,
                            ThresholdText(threshold).c_str());
        }
    }
    if (step.now_quiet) {
        tuning_quiet = true;
        SetDlgItemTextA(dialog, IDC_T_LABEL, Text(kTuneQuiet).c_str());
    }
    if (step.complete) {
        // Only the timer stops. The session stays so that TuningEnd can still store its level.
        KillTimer(dialog, kTuningTimer);
        tuning_quiet = false;
        SetDlgItemTextA(dialog, IDC_T_LABEL, Text(kTuneComplete).c_str());
    }
}

// OK and Cancel both come here, so the tuned level is kept either way. The threshold was already
// applied during the ticks.
void Dialogs::TuningEnd(VoxlingApp& app, HWND dialog) {
    KillTimer(dialog, kTuningTimer);
    app.recorder_.StopCapture();
    if (tuning) {
        app.settings_.rec_level = tuning->mic_level();
        app.SetRecordLevel(tuning->mic_level());
    }
    tuning.reset();
    EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK Dialogs::TuningProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    VoxlingApp* app = DialogApp(dialog, message, lparam);
    if (message == WM_INITDIALOG) {
        // The label's font is set before TuningStart writes its first text.
        SendDlgItemMessageA(dialog, IDC_T_LABEL, WM_SETFONT,
                            reinterpret_cast<WPARAM>(GetStockObject(DEVICE_DEFAULT_FONT)), FALSE);
        TuningStart(*app, dialog);
        return TRUE;
    }
    if (!app)
        return FALSE;
    switch (message) {
        case WM_TIMER:
            if (wparam == kTuningTimer)
                TuningTick(*app, dialog);
            return TRUE;
        case WM_CTLCOLORSTATIC:
            // Returning a brush from WM_CTLCOLORSTATIC colours this label. Every other static gets
            // FALSE and keeps the default drawing.
            if (reinterpret_cast<HWND>(lparam) == GetDlgItem(dialog, IDC_T_LABEL)) {
                HDC dc = reinterpret_cast<HDC>(wparam);
                SetTextColor(dc, tuning_quiet ? kQuietColour : RGB(0, 0, 0));
                SetBkMode(dc, TRANSPARENT);
                return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
            }
            return FALSE;
        case WM_COMMAND:
            // The timer is stopped before TuningStart sets it again, and capture restarts from
            // scratch.
            if (LOWORD(wparam) == IDC_T_REDO) {
                KillTimer(dialog, kTuningTimer);
                TuningStart(*app, dialog);
                return TRUE;
            }
            if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
                TuningEnd(*app, dialog);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

// ---- About ----------------------------------------------------------------------------------

void Dialogs::About(VoxlingApp& app) {
    // Modal. After it returns, the pointer is cleared so a late address result is dropped.
    DialogBoxParamA(app.instance_, MAKEINTRESOURCEA(IDD_ABOUT), app.window_, AboutProc,
                    reinterpret_cast<LPARAM>(&app));
    app.about_dialog_ = nullptr;
}

INT_PTR CALLBACK Dialogs::AboutProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    VoxlingApp* app = DialogApp(dialog, message, lparam);
    if (message == WM_INITDIALOG) {
        app->about_dialog_ = dialog;
        // Each opening raises the generation before its fetch starts, so an address from an
        // earlier opening is ignored.
        const int generation = ++app->about_generation_;
        SetDlgItemTextA(dialog, IDC_A_WEB + 10, Text(kAuthorLine).c_str());
        SetDlgItemTextA(dialog, IDC_A_WEB, (WebBase(app->services_) + Text(kHelpPath)).c_str());
        const std::string url = PublicAddressUrl(app->services_);
        std::thread([app, fetches = app->fetches_, url, generation] {
            if (auto address = FetchPublicAddress(url))
                PostFetch(*app, fetches,
                          {FetchResult::kPublicAddress, generation, {std::move(*address)}});
        }).detach();
        return TRUE;
    }
    if (!app || message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wparam)) {
        case IDC_A_COPY: {
            const std::string address = WindowText(GetDlgItem(dialog, IDC_A_ADDRESS));
            // The address field stays empty until the fetch delivers, and an empty field copies
            // nothing.
            if (!address.empty())
                CopyToClipboard(dialog, address);
            return TRUE;
        }
        case IDC_A_HELP: {
            const std::string page = WebBase(app->services_) + Text(kHelpPath);
            // Opens the help page with the system's handler for the address, then closes the
            // dialog.
            ShellExecuteA(dialog, "open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        case IDCANCEL:
        case IDOK:
            // OK and Cancel both end with IDCANCEL; About does not look at the result.
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
    }
}

// ---- History list ---------------------------------------------------------------------------

void Dialogs::History(VoxlingApp& app) {
    // The entries come from the call history kept in the ini. The popup appears under the main
    // window's address field.
    const std::vector<std::string> entries = CallHistory(app.ini_).Entries();
    app.history_popup_.Open(app.instance_, app.window_, GetDlgItem(app.dialog_, IDC_ADDRESS),
                            entries);
}

void HistoryPopup::Open(HINSTANCE instance, HWND owner, HWND address_field,
                        const std::vector<std::string>& entries) {
    // An empty history shows no popup. An open one is destroyed first, so only one exists.
    if (entries.empty())
        return;
    if (window_)
        DestroyWindow(window_);
    address_field_ = address_field;
    RECT field;
    GetWindowRect(address_field, &field);
    // The popup starts at the field's lower-left corner with the field's width and a placeholder
    // height of 10. It is resized once the item height is known.
    const WndClass window_class{kHistoryClass, nullptr, IDC_ARROW,
                                static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))};
    if (!CreateWnd(instance, window_class, "",
                   {WS_EX_TOOLWINDOW, WS_POPUP, field.left, field.bottom, field.right - field.left,
                    10, owner}))
        return;
    // LBS_SORT orders the entries alphabetically, whatever their history order.
    // LBS_WANTKEYBOARDINPUT sends WM_VKEYTOITEM to the popup. LBS_NOINTEGRALHEIGHT keeps the exact
    // height set below.
    HWND list = CreateWindowExA(0, "LISTBOX", "",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_SORT | LBS_NOTIFY |
                                    LBS_WANTKEYBOARDINPUT | LBS_NOINTEGRALHEIGHT,
                                0, 0, field.right - field.left, 10, window_,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kHistoryListId)),
                                instance, nullptr);
    SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                 FALSE);
    for (const std::string& entry : entries)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    const int item_height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    // Height is the item height times the number of entries, capped: 15-pixel items × 20 entries =
    // 300, which becomes 170.
    int height = item_height * static_cast<int>(entries.size());
    height = height > kHistoryMaxHeight ? kHistoryMaxHeight : height;
    SetWindowPos(window_, HWND_TOP, 0, 0, field.right - field.left, height, SWP_NOMOVE);
    SetWindowPos(list, nullptr, 0, 0, field.right - field.left, height, SWP_NOMOVE | SWP_NOZORDER);
    ShowWindow(window_, SW_SHOW);
    // Focus goes to the list so keys reach it, and losing focus later closes the popup through
    // LBN_KILLFOCUS.
    SetFocus(list);
}

LRESULT HistoryPopup::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CTLCOLORLISTBOX: {
            HDC dc = reinterpret_cast<HDC>(wparam);
            SetTextColor(dc, kEditText);
            // Black background with kEditText as the text colour, matching the popup class's black
            // brush.
            SetBkColor(dc, RGB(0, 0, 0));
            return reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH));
        }
        case WM_COMMAND:
            if (LOWORD(wparam) == kHistoryListId)
                OnListCommand(reinterpret_cast<HWND>(lparam), HIWORD(wparam));
            return 0;
        case WM_VKEYTOITEM:
            // Enter and Escape close the popup. Returning -2 tells the list box the key was
            // handled; -1 lets it act on the key as usual.
            if (LOWORD(wparam) == VK_RETURN || LOWORD(wparam) == VK_ESCAPE) {
                DestroyWindow(window_);
                return -2;
            }
            return -1;
        default:
            return DefWindowProcA(window_, message, wparam, lparam);
    }
}

void HistoryPopup::OnListCommand(HWND list, WORD code) {
    // Each selection change writes the entry into the address field at once, so arrow keys fill it
    // as they move. A double-click or loss of focus closes the popup and keeps the last text
    // written.
    if (code == LBN_SELCHANGE) {
        const int index = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
        if (index >= 0)
            SetWindowTextA(address_field_, ItemText(list, index, false).c_str());
    } else if (code == LBN_DBLCLK || code == LBN_KILLFOCUS) {
        DestroyWindow(window_);
    }
}
