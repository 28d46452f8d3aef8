// The main window, its skinned dialog, the tray icon, the buttons and the notifications.
#include "voxling/win/voxling_app.h"

#include <commctrl.h>
#include <mmsystem.h>
#include <shellapi.h>

#include <utility>

#include "common/win/controls.h"
#include "voxling/app_texts.h"
#include "voxling/codec_byte.h"
#include "voxling/printf_text.h"
#include "voxling/texts.h"
#include "voxling/win/dialogs.h"
#include "voxling/win/ids.h"
#include "voxling/win/input_box.h"
#include "voxling/win/startup_shortcut.h"

using namespace voxling;

namespace {

// The tray icon sends this message to window_. OnMessage hands its lparam, which holds the mouse
// event, to OnTrayEvent.
constexpr UINT kTrayMessage = WM_USER + 1;  // 1025
constexpr UINT_PTR kMainTimer = 1;
// At this period OnTimer refreshes the status line, the lights, both meters and the rate labels
// ten times a second.
constexpr UINT kMainTimerMs = 100;
// The width and height of the ellipse that rounds each corner of the window region.
constexpr int kCornerEllipse = 30;
constexpr int kThumbLength = 30;
constexpr int kSegmentSize = 5;
// Segments are 5 pixels wide, with a start every 7 pixels, which leaves a 2-pixel gap. Segment 3,
// for example, covers r.left + 21 to r.left + 26.
constexpr int kSegmentStep = 7;
// With the beeper setting on, a ring is a 500 ms tone at 880 Hz. Otherwise ringin.wav is played
// asynchronously, and SND_NODEFAULT makes a missing file silent.
constexpr DWORD kRingHz = 880;
constexpr DWORD kRingMs = 500;
constexpr const char* kRingFile = "ringin.wav";
// ApplyPriority indexes this table with settings_.priority, so that value must be 0 (realtime) to
// 3 (idle).
constexpr int kPriorityClasses[] = {REALTIME_PRIORITY_CLASS, HIGH_PRIORITY_CLASS,
                                    NORMAL_PRIORITY_CLASS, IDLE_PRIORITY_CLASS};

// Copies a string_view text into a std::string, so c_str gives the null-terminated pointer the
// ANSI API calls need.
std::string Text(std::string_view text) {
    return std::string(text);
}

// Returns the control's text cut to `limit` characters. For example, "abcdefg" with a limit of 5
// becomes "abcde".
std::string DialogText(HWND dialog, int id, size_t limit) {
    std::string text = WindowText(GetDlgItem(dialog, id));
    if (text.size() > limit)
        text.resize(limit);
    return text;
}

}  // namespace

// options_ is built from command_line_, and ini_ and services_ from folder_. This needs those
// members to be declared before the ones that use them, because members are set up in declaration
// order.
VoxlingApp::VoxlingApp(HINSTANCE instance, std::string folder, std::string command_line)
    : instance_(instance),
      folder_(std::move(folder)),
      command_line_(std::move(command_line)),
      options_(ParseCommandLine(command_line_)),
      ini_(folder_ + std::string(kSettingsFileName)),
      services_(LoadServices(folder_)),
      fetches_(std::make_shared<PostedCalls>()) {}

// Only the brush and font this class created are deleted. black_brush_ is a stock object and is
// never deleted.
VoxlingApp::~VoxlingApp() {
    if (background_brush_)
        DeleteObject(background_brush_);
    if (label_font_)
        DeleteObject(label_font_);
}

// ---- Start and end --------------------------------------------------------------------------

int VoxlingApp::Run() {
    // The start settings come first, so the process priority is set before the engine and its
    // audio start.
    ReadStartSettings(ini_, settings_);
    ApplyPriority();
    // Every other key is read now too, so the engine starts with the identity and answer mode
    // it will keep; the main dialog's start below still follows its own order for what it shows.
    ReadDialogSettings(ini_, UserSecretProtector(), settings_);
    // The bound port is fixed here. EngineSettingsNow sends running_port_ rather than
    // settings_.port, so a later change to settings_.port does not reach the engine through it.
    running_port_ = settings_.port;
    // The audio provider's callback in StartEngine reads this copy under player_mutex_, and
    // SetVolume changes it under the same lock.
    player_settings_ = {settings_.delay, settings_.max_delay, settings_.out_gain, settings_.volume,
                        settings_.play_device};
    recorder_.SetInGain(settings_.in_gain);
    recorder_.SetDevice(settings_.record_device);
    recorder_.SetThreshold(settings_.input_threshold);
    // Without an engine there is no window yet, so the error box has no owner and the program ends
    // with code 1.
    if (!StartEngine()) {
        MessageBoxA(nullptr, Text(kBindFailed).c_str(), Text(kTitleVoxling).c_str(),
                    MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
        return 1;
    }
    // This teardown uses the same order as the normal exit below: release the sink, then stop the
    // engine.
    if (!CreateMainWindow()) {
        sink_.Release();
        engine_->Stop();
        return 1;
    }
    // The dialog is built before the identity is asked for, but the window stays hidden until
    // ShowMainWindow.
    OpenMainDialog();
    // Cancelling the identity prompt ends the program with code 0 without entering the message
    // loop.
    if (!AskIdentityIfMissing()) {
        DestroyWindow(window_);
        sink_.Release();
        engine_->Stop();
        return 0;
    }
    // A configured server that SetServer rejects only produces an error box, and start-up carries
    // on.
    if (!settings_.voxserver.empty() && !engine_->SetServer(settings_.voxserver))
        MessageBoxA(window_, Text(kVoxserverNotFound).c_str(), Text(kTitleSettings).c_str(),
                    MB_OK | MB_ICONERROR);
    // A "/min" start leaves only the tray icon showing.
    if (!options_.minimized)
        ShowMainWindow();
    // The click is posted rather than handled at once, so Call runs from the message loop after
    // the tray icon exists.
    if (options_.call) {
        SetDlgItemTextA(dialog_, IDC_ADDRESS, options_.call->c_str());
        PostMessageA(dialog_, WM_COMMAND, MAKEWPARAM(IDC_CALL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog_, IDC_CALL)));
    }
    tray_.Add(window_, kTrayMessage, icon_, Text(kTrayTip));

    MSG message;
    // GetMessageA returns 0 for WM_QUIT and -1 on error, and the "> 0" test ends the loop in both
    // cases.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        bool handled = false;
        // The modeless chat and main dialogs get keyboard navigation this way. A message
        // IsDialogMessageA has consumed must not also be dispatched.
        for (HWND modeless : {chat_, dialog_}) {
            if (modeless && IsDialogMessageA(modeless, &message)) {
                handled = true;
                break;
            }
        }
        if (!handled) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    sink_.Release();
    engine_->Stop();
    tray_.Remove();
    return 0;
}

voxling::EngineSettings VoxlingApp::EngineSettingsNow() const {
    // Builds the engine's view of the settings from settings_, with running_port_ and the Off text
    // (refuse_text_) added. autoanswer is cast straight to AnswerMode, so its stored number must
    // match that enum.
    EngineSettings e;
    e.identity = settings_.identity;
    e.port = static_cast<uint16_t>(running_port_);
    e.answer_mode = static_cast<AnswerMode>(settings_.autoanswer);
    e.codec_byte = ConfiguredCodecByte(settings_.codec, settings_.hq);
    e.refuse_text = refuse_text_;
    e.password = settings_.password;
    e.generate_log = settings_.generate_log;
    e.frames_per_packet = settings_.frames_per_packet;
    e.auto_hangup_threshold = settings_.auto_hangup_threshold;
    return e;
}

bool VoxlingApp::StartEngine() {
    EngineServices services;
    services.sink = &sink_;
    // The player settings callback captures `this` and copies player_settings_ under the lock, so
    // each read sees a whole set of values.
    audio_.Provide(services, [this] {
        std::lock_guard lock(player_mutex_);
        return player_settings_;
    });
    services.log_folder = folder_;
    engine_ = std::make_unique<Engine>(std::move(services));
    return engine_->Start(EngineSettingsNow());
}

// Sends the current settings, then calls RegisterNow. It runs after a newly entered identity and
// after each change to the Off text.
void VoxlingApp::ApplyEngineSettings() {
    engine_->ApplySettings(EngineSettingsNow());
    engine_->RegisterNow();
}

void VoxlingApp::ApplyPriority() const {
    SetPriorityClass(GetCurrentProcess(), kPriorityClasses[settings_.priority]);
}

// With the window already gone, WM_QUIT is posted directly to end the loop in Run.
void VoxlingApp::End() {
    if (window_)
        DestroyWindow(window_);
    else
        PostQuitMessage(0);
}

bool VoxlingApp::AskIdentityIfMissing() {
    bool asked = false;
    // CutIdentity can leave nothing, for example when only spaces were typed, and then the prompt
    // comes back. The autostart question is asked only after a non-empty identity.
    while (settings_.identity.empty()) {
        std::string typed;
        if (!InputBox(nullptr, Text(kTitleVoxling), Text(kEnterIdentity), typed))
            return false;
        settings_.identity = CutIdentity(typed);
        asked = true;
        if (settings_.identity.empty())
            continue;
        if (MessageBoxA(nullptr, Text(kAskAutostart).c_str(), Text(kTitleVoxling).c_str(),
                        MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND) == IDYES) {
            char path[MAX_PATH] = {};
            GetModuleFileNameA(nullptr, path, MAX_PATH);
            CreateStartupShortcut(path);
        }
    }
    // The identity is written even when it came from the file. The engine is updated only when a
    // new one was typed, because it started with the stored one.
    ini_.WriteText(kKeyIdentity, settings_.identity);
    if (asked)
        ApplyEngineSettings();
    return true;
}

// ---- The main window ------------------------------------------------------------------------

bool VoxlingApp::CreateMainWindow() {
    icon_ = LoadIconA(instance_, MAKEINTRESOURCEA(IDI_VOXLING));
    new_log_icon_ = LoadIconA(instance_, MAKEINTRESOURCEA(IDI_NEW_LOG));
    const std::string class_name(kWindowClass);
    const WndClass window_class{class_name.c_str(), icon_, IDC_ARROW,
                                static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))};
    // The saved position is read before the window is created, because it becomes the window's
    // starting left and top.
    const auto [left, top] = ReadWindowPos(ini_);
    EndProgramWithWindow();
    if (!CreateWnd(instance_, window_class, Text(kWindowTitle),
                   {0, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, left, top,
                    CW_USEDEFAULT, CW_USEDEFAULT}))
        return false;
    // Both the sink and the posted calls deliver their messages to window_, which OnMessage turns
    // into Handle calls and RunPending.
    sink_.Attach(window_);
    fetches_->Attach(window_, kFetchMessage);
    return true;
}

void VoxlingApp::OpenMainDialog() {
    // `this` travels as the init parameter, and MainDialogProc stores it on the dialog.
    dialog_ = CreateDialogParamA(instance_, MAKEINTRESOURCEA(IDD_MAIN), window_, MainDialogProc,
                                 reinterpret_cast<LPARAM>(this));
    if (!dialog_)
        return;
    // Fit the window round the dialog and show only the dialog's face, in a rounded outline.
    RECT face;
    GetWindowRect(dialog_, &face);
    RECT frame{0, 0, face.right - face.left, face.bottom - face.top};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(window_, GWL_STYLE)), FALSE, 0);
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // AdjustWindowRectEx moves the frame's left and top into negative values. Negating them gives
    // the client area's offset inside the window. For example, a left of -3 and a top of -22 put
    // the rounded region at (3, 22), so the caption and borders are cut away.
    const int inside_left = -frame.left;
    const int inside_top = -frame.top;
    SetWindowRgn(
        window_,
        CreateRoundRectRgn(inside_left, inside_top, inside_left + face.right - face.left + 1,
                           inside_top + face.bottom - face.top + 1, kCornerEllipse, kCornerEllipse),
        TRUE);
    SetDlgItemTextA(dialog_, IDC_TITLE, Text(kWindowTitle).c_str());
}

void VoxlingApp::ApplySchemeAndSkin() {
    // Replaces the colours, the skin bitmap and the background brush together. The stock black
    // brush is fetched once. The redraw with erase and all children makes every control repaint
    // with the new brush.
    colours_ = Scheme(settings_.light_background);
    skin_.Load(instance_, settings_.light_background);
    if (background_brush_)
        DeleteObject(background_brush_);
    background_brush_ = CreateSolidBrush(colours_.background);
    if (!black_brush_)
        black_brush_ = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    if (dialog_)
        RedrawWindow(dialog_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Called from the tray, from an incoming call and from closed-party notices. SetForegroundWindow
// and BringWindowToTop lift the window above others.
void VoxlingApp::ShowMainWindow() {
    ShowWindow(window_, SW_SHOWNORMAL);
    SetForegroundWindow(window_);
    BringWindowToTop(window_);
}

void VoxlingApp::RememberWindowPos() {
    // rcNormalPosition is the restored position, so the saved corner stays right even while the
    // window is minimized. Each WM_MOVE writes it to the file.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (GetWindowPlacement(window_, &placement))
        WriteWindowPos(ini_, placement.rcNormalPosition.left, placement.rcNormalPosition.top);
}

LRESULT VoxlingApp::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_MOVE:
            RememberWindowPos();
            return 0;
        // Closing only hides the window. The program ends only through End.
        case WM_CLOSE:
            ShowWindow(window_, SW_HIDE);
            return 0;
        case WM_DESTROY:
            // Clearing window_ here makes a later End post WM_QUIT instead of destroying the
            // window a second time.
            window_ = nullptr;
            return 0;
        case kTrayMessage:
            OnTrayEvent(lparam);
            return 0;
        case kNotificationMessage:
            Handle(static_cast<Notification>(wparam), static_cast<int>(lparam));
            return 0;
        case kWaitingNotificationMessage: {
            WindowSink::Waiting waiting;
            // Done gets the ticket only after Handle has returned, including from any message box
            // Handle showed.
            if (sink_.TakeWaiting(waiting)) {
                Handle(waiting.notification, waiting.argument);
                sink_.Done(waiting.ticket);
            }
            return 0;
        }
        case kFetchMessage:
            fetches_->RunPending();
            return 0;
        default:
            break;
    }
    return DefWindowProcA(window_, message, wparam, lparam);
}

void VoxlingApp::OnTrayEvent(LPARAM event) {
    if (event == WM_LBUTTONDBLCLK) {
        ShowMainWindow();
    } else if (event == WM_RBUTTONUP) {
        HMENU menu = CreatePopupMenu();
        AppendMenuA(menu, MF_STRING, IDM_TRAY_OPEN, "&Open");
        AppendMenuA(menu, MF_STRING, IDM_TRAY_CLOSE, "&Close");
        POINT at;
        GetCursorPos(&at);
        // The window is made foreground before the menu opens, so the menu closes when the user
        // clicks elsewhere. TPM_RETURNCMD returns the chosen id, or 0 when the menu is dismissed,
        // instead of posting WM_COMMAND.
        SetForegroundWindow(window_);
        const UINT chosen =
            TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr);
        DestroyMenu(menu);
        if (chosen == IDM_TRAY_OPEN)
            ShowMainWindow();
        else if (chosen == IDM_TRAY_CLOSE)
            End();
    }
}

// ---- The main dialog ------------------------------------------------------------------------

INT_PTR CALLBACK VoxlingApp::MainDialogProc(HWND dialog, UINT message, WPARAM wparam,
                                            LPARAM lparam) {
    // dialog_ is set here because the WM_INITDIALOG handling uses it before CreateDialogParamA has
    // returned. Messages that arrive before WM_INITDIALOG find no pointer and get FALSE.
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, lparam);
        reinterpret_cast<VoxlingApp*>(lparam)->dialog_ = dialog;
    }
    auto* self = reinterpret_cast<VoxlingApp*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (!self)
        return FALSE;
    return self->OnDialogMessage(message, wparam, lparam);
}

INT_PTR VoxlingApp::OnDialogMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_INITDIALOG: {
            ApplySchemeAndSkin();
            // Only children whose class is "Static" get the 12-pixel Arial font. A 16-character
            // buffer is long enough for that name.
            label_font_ =
                CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
            for (HWND child = GetWindow(dialog_, GW_CHILD); child;
                 child = GetWindow(child, GW_HWNDNEXT)) {
                char name[16] = {};
                GetClassNameA(child, name, sizeof name);
                if (lstrcmpiA(name, "Static") == 0)
                    SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(label_font_), FALSE);
            }
            SetTimer(dialog_, kMainTimer, kMainTimerMs, nullptr);
            for (const int id : {IDC_MIC_SLIDER, IDC_SPK_SLIDER}) {
                // The vertical sliders have their minimum at the top, so the level is stored as
                // kLevelMax minus the position. Level 0 sits at position kLevelMax, at the bottom.
                SendDlgItemMessageA(dialog_, id, TBM_SETRANGE, TRUE, MAKELPARAM(0, kLevelMax));
                SendDlgItemMessageA(dialog_, id, TBM_SETTHUMBLENGTH, kThumbLength, 0);
            }
            SetRecordLevel(settings_.rec_level);
            SendDlgItemMessageA(dialog_, IDC_MIC_SLIDER, TBM_SETPOS, TRUE,
                                kLevelMax - settings_.rec_level);
            SetVolume(settings_.volume);
            SendDlgItemMessageA(dialog_, IDC_SPK_SLIDER, TBM_SETPOS, TRUE,
                                kLevelMax - settings_.volume);
            SendDlgItemMessageA(dialog_, IDC_ADDRESS, EM_LIMITTEXT, kAddressLimit, 0);
            return TRUE;
        }
        // The dialog face and static labels paint with the scheme's brush. Edits and list boxes
        // paint with the stock black brush and kEditText.
        case WM_CTLCOLORDLG:
            return reinterpret_cast<INT_PTR>(background_brush_);
        case WM_CTLCOLORSTATIC: {
            HDC dc = reinterpret_cast<HDC>(wparam);
            SetTextColor(dc, colours_.text);
            SetBkColor(dc, colours_.background);
            return reinterpret_cast<INT_PTR>(background_brush_);
        }
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX: {
            HDC dc = reinterpret_cast<HDC>(wparam);
            SetTextColor(dc, kEditText);
            SetBkColor(dc, RGB(0, 0, 0));
            return reinterpret_cast<INT_PTR>(black_brush_);
        }
        case WM_DRAWITEM:
            OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
            return TRUE;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lparam);
            if (header->code == static_cast<UINT>(NM_CUSTOMDRAW) &&
                (header->idFrom == IDC_MIC_SLIDER || header->idFrom == IDC_SPK_SLIDER)) {
                // A dialog procedure's return value only says whether the message was handled, so
                // the custom-draw answer goes in DWLP_MSGRESULT.
                SetWindowLongPtrA(dialog_, DWLP_MSGRESULT,
                                  OnSliderDraw(*reinterpret_cast<NMCUSTOMDRAW*>(lparam)));
                return TRUE;
            }
            return FALSE;
        }
        case WM_VSCROLL:
            OnSlider(reinterpret_cast<HWND>(lparam), LOWORD(wparam), HIWORD(wparam));
            return TRUE;
        case WM_TIMER:
            if (wparam == kMainTimer)
                OnTimer();
            return TRUE;
        case WM_LBUTTONDOWN:
            // Dragging the face moves the window: the frame does the following.
            ReleaseCapture();
            SendMessageA(window_, WM_NCLBUTTONDOWN, HTCAPTION, 0);
            return TRUE;
        case WM_COMMAND:
            // Only button clicks are acted on. Other notifications, such as changes in the address
            // edit, are ignored.
            if (HIWORD(wparam) == BN_CLICKED)
                OnButton(LOWORD(wparam));
            return TRUE;
        default:
            break;
    }
    return FALSE;
}

void VoxlingApp::OnDrawItem(const DRAWITEMSTRUCT& item) {
    // The mute buttons and lights are drawn from the state fields, not from whether they are
    // pressed.
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    const RECT& r = item.rcItem;
    HDC dc = item.hDC;
    switch (item.CtlID) {
        case IDC_HISTORY:
            skin_.Draw(dc, pressed ? SkinCell::kHistoryPressed : SkinCell::kHistory, r);
            return;
        case IDC_EXIT:
            skin_.Draw(dc, pressed ? SkinCell::kExitPressed : SkinCell::kExit, r);
            return;
        case IDC_HIDE:
            skin_.Draw(dc, pressed ? SkinCell::kHidePressed : SkinCell::kHide, r);
            return;
        case IDC_SPK_MUTE:
            skin_.Draw(dc, speaker_muted_ ? SkinCell::kSpeakerMuted : SkinCell::kSpeakerOn, r);
            return;
        case IDC_MIC_MUTE:
            skin_.Draw(dc, microphone_muted_ ? SkinCell::kMicMuted : SkinCell::kMicOn, r);
            return;
        case IDC_TX_LIGHT:
            skin_.Draw(dc, tx_light_ ? SkinCell::kTxOn : SkinCell::kTxOff, r);
            return;
        case IDC_SV_LIGHT:
            skin_.Draw(dc, sv_light_ ? SkinCell::kSvOn : SkinCell::kSvOff, r);
            return;
        case IDC_MIC_METER:
        case IDC_SPK_METER: {
            FillRect(dc, &r, background_brush_);
            const int lit = LitSegments(item.CtlID == IDC_MIC_METER ? mic_meter_ : spk_meter_);
            // The segments are centred vertically. In a 15-pixel-high meter, for example, they
            // start 5 pixels down.
            const int top = r.top + (r.bottom - r.top - kSegmentSize) / 2;
            for (int i = 0; i < kMeterSegments; ++i) {
                const RECT segment{r.left + i * kSegmentStep, top,
                                   r.left + i * kSegmentStep + kSegmentSize, top + kSegmentSize};
                skin_.Draw(dc, i < lit ? SkinCell::kSegmentOn : SkinCell::kSegmentOff, segment);
            }
            return;
        }
        default:
            break;
    }
    // The big buttons: the face, lit for a set Off text or a new log entry, and the caption.
    const std::string caption = WindowText(item.hwndItem);
    // The Off button is lit while an Off text is set. The Log button is lit while its caption is
    // kLogCaptionNew, which SetLogMark sets.
    const bool lit = (item.CtlID == IDC_OFF && !refuse_text_.empty()) ||
                     (item.CtlID == IDC_LOG && caption == kLogCaptionNew);
    skin_.Draw(
        dc, pressed ? SkinCell::kButtonPressed : (lit ? SkinCell::kButtonLit : SkinCell::kButton),
        r);
}

LRESULT VoxlingApp::OnSliderDraw(NMCUSTOMDRAW& draw) {
    // Asking for item notifications at pre-paint brings the per-part stages below. Only the thumb
    // and channel are drawn here, and every other part is drawn as usual.
    if (draw.dwDrawStage == CDDS_PREPAINT)
        return CDRF_NOTIFYITEMDRAW;
    if (draw.dwDrawStage == CDDS_ITEMPREPAINT) {
        if (draw.dwItemSpec == TBCD_THUMB) {
            skin_.Draw(draw.hdc, SkinCell::kThumb, draw.rc);
            return CDRF_SKIPDEFAULT;
        }
        if (draw.dwItemSpec == TBCD_CHANNEL) {
            HBRUSH edge = CreateSolidBrush(kSliderEdge);
            FrameRect(draw.hdc, &draw.rc, edge);
            DeleteObject(edge);
            return CDRF_SKIPDEFAULT;
        }
    }
    return CDRF_DODEFAULT;
}

void VoxlingApp::OnSlider(HWND slider, int code, int position) {
    // Only dragging the thumb applies; clicks on the channel just move it.
    if (code != TB_THUMBTRACK)
        return;
    // Each thumb-track step stores the level, applies it and writes it to the file.
    const int value = kLevelMax - position;
    if (slider == GetDlgItem(dialog_, IDC_MIC_SLIDER)) {
        settings_.rec_level = value;
        SetRecordLevel(value);
        WriteInt(ini_, kKeyRecLevel, value);
    } else if (slider == GetDlgItem(dialog_, IDC_SPK_SLIDER)) {
        settings_.volume = value;
        SetVolume(value);
        WriteInt(ini_, kKeyVolume, value);
    }
}

void VoxlingApp::OnTimer() {
    const std::string status = engine_->StatusText();
    // Text is set only when it changed, so the controls are not repainted ten times a second for
    // nothing.
    if (WindowText(GetDlgItem(dialog_, IDC_STATUS)) != status)
        SetDlgItemTextA(dialog_, IDC_STATUS, status.c_str());
    const bool tx = engine_->Transmitting();
    const int mic = MicMeterValue(recorder_.InputLevel());
    // The loudest level among all players drives the speaker meter. With no players it shows 0.
    int loudest = -10000;
    bool any = false;
    ForEachPlayer([&](Player& player) {
        any = true;
        if (player.OutputLevel() > loudest)
            loudest = player.OutputLevel();
    });
    const int spk = any ? MeterValue(loudest) : 0;
    // Each light and meter is invalidated only when its value changed, and OnDrawItem then
    // repaints it.
    if (tx != tx_light_) {
        tx_light_ = tx;
        InvalidateRect(GetDlgItem(dialog_, IDC_TX_LIGHT), nullptr, FALSE);
    }
    if (mic != mic_meter_) {
        mic_meter_ = mic;
        InvalidateRect(GetDlgItem(dialog_, IDC_MIC_METER), nullptr, FALSE);
    }
    if (spk != spk_meter_) {
        spk_meter_ = spk;
        InvalidateRect(GetDlgItem(dialog_, IDC_SPK_METER), nullptr, FALSE);
    }
    for (const auto& [id, sending] :
         {std::pair{IDC_TX_RATE, true}, std::pair{IDC_RX_RATE, false}}) {
        const std::string label = RateLabel(sending ? "TX" : "RX", engine_->TrafficRate(sending));
        if (WindowText(GetDlgItem(dialog_, id)) != label)
            SetDlgItemTextA(dialog_, id, label.c_str());
    }
}

// ---- Buttons --------------------------------------------------------------------------------

void VoxlingApp::OnButton(int id) {
    switch (id) {
        case IDC_CALL:
            Call();
            break;
        case IDC_HANGUP:
            Hangup();
            break;
        case IDC_MSG:
            ShortMessage();
            break;
        case IDC_OFF:
            ToggleOff();
            break;
        case IDC_CHAT:
            Dialogs::OpenChat(*this);
            break;
        case IDC_LOG:
            OpenLog();
            break;
        case IDC_CONF:
            engine_->SendConferenceLists();
            break;
        case IDC_SETTINGS:
            Dialogs::Settings(*this);
            break;
        case IDC_ABOUT:
            Dialogs::About(*this);
            break;
        case IDC_EXIT:
            ExitAsked();
            break;
        case IDC_HIDE:
            ShowWindow(window_, SW_HIDE);
            break;
        case IDC_HISTORY:
            Dialogs::History(*this);
            break;
        case IDC_SPK_MUTE:
            // The flag is flipped first, because OnDrawItem draws the button from it.
            speaker_muted_ = !speaker_muted_;
            engine_->SetSpeakerMuted(speaker_muted_);
            InvalidateRect(GetDlgItem(dialog_, IDC_SPK_MUTE), nullptr, FALSE);
            break;
        case IDC_MIC_MUTE:
            microphone_muted_ = !microphone_muted_;
            engine_->SetMicrophoneMuted(microphone_muted_);
            InvalidateRect(GetDlgItem(dialog_, IDC_MIC_MUTE), nullptr, FALSE);
            break;
        default:
            break;
    }
}

void VoxlingApp::Call() {
    const std::string address = DialogText(dialog_, IDC_ADDRESS, kAddressLimit);
    if (address.empty())
        return;
    // A result of -1 means the address could not be resolved. Only dials that got past that step
    // are added to the call history.
    if (engine_->Dial(address) == -1) {
        Box(Text(kUnableToResolve), Text(kTitleConnect), MB_ICONERROR);
        return;
    }
    CallHistory(ini_).Record(address);
}

void VoxlingApp::Hangup() {
    // HangupNeedsChoice decides from whether a call is active and how many parties there are. When
    // it is true, the Disconnect dialog lets the user choose. Otherwise everyone is hung up with
    // the normal reason.
    if (HangupNeedsChoice(engine_->State() != CallState::kIdle, engine_->Parties().Count()))
        Dialogs::Disconnect(*this);
    else
        engine_->Hangup({}, kHangupNormal);
}

void VoxlingApp::ShortMessage() {
    const std::string address = DialogText(dialog_, IDC_ADDRESS, kAddressLimit);
    if (address.empty())
        return;
    std::string text;
    if (!InputBox(window_, Text(kTitleShortMessage), Text(kPromptShortMessage), text))
        return;
    // The message is cut to kInputBoxLimit before it is sent.
    if (engine_->SendShortMessage(address, CutTo(text, kInputBoxLimit)) == -1)
        Box(Text(kUnableToResolve), Text(kTitleConnect), MB_ICONERROR);
}

void VoxlingApp::ToggleOff() {
    // When a text is set, pressing the button clears it. When none is set, a cancelled prompt
    // leaves it empty. Either way the button is repainted and the settings are sent again.
    if (!refuse_text_.empty()) {
        refuse_text_.clear();
    } else {
        std::string text;
        if (InputBox(window_, Text(kTitleOff), Text(kPromptOff), text))
            refuse_text_ = CutTo(text, kInputBoxLimit);
    }
    InvalidateRect(GetDlgItem(dialog_, IDC_OFF), nullptr, FALSE);
    ApplyEngineSettings();
}

void VoxlingApp::SetLogMark(bool on) {
    // The caption doubles as the "new entry" flag that OnDrawItem checks. The tray icon switches
    // with it.
    SetDlgItemTextA(dialog_, IDC_LOG, Text(on ? kLogCaptionNew : kLogCaption).c_str());
    InvalidateRect(GetDlgItem(dialog_, IDC_LOG), nullptr, FALSE);
    tray_.SetIcon(on ? new_log_icon_ : icon_);
}

void VoxlingApp::OpenLog() {
    SetLogMark(false);
    const std::string path = folder_ + std::string(kLogFileName);
    // The log file in the program folder is opened with notepad.
    ShellExecuteA(window_, "open", "notepad", path.c_str(), nullptr, SW_SHOWNORMAL);
}

void VoxlingApp::ExitAsked() {
    if (MessageBoxA(window_, Text(kAskExit).c_str(), Text(kTitleVoxling).c_str(),
                    MB_YESNO | MB_ICONQUESTION) == IDYES)
        End();
}

// ---- Notifications --------------------------------------------------------------------------

int VoxlingApp::Box(const std::string& text, const std::string& title, UINT flags) {
    return MessageBoxA(window_, text.c_str(), title.c_str(), MB_OK | flags);
}

void VoxlingApp::RingOnce() {
    if (settings_.beeper)
        Beep(kRingHz, kRingMs);
    else
        PlaySoundA(kRingFile, nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
}

void VoxlingApp::Handle(Notification notification, int argument) {
    // The setup peer is read only by the notifications that name it.
    const auto peer = [this] { return engine_->SetupPeer(); };
    const std::string call(kTitleCall);
    switch (notification) {
        case Notification::kIncomingCall: {
            ShowMainWindow();
            const CallSetup::Peer caller = peer();
            Dialogs::OpenIncoming(*this, IncomingCallText(caller.identity, caller.address));
            RingOnce();
            break;
        }
        case Notification::kIncomingConnected:
            // In accept mode the engine picks up by itself, and a single ring marks that the call
            // connected.
            if (settings_.autoanswer == static_cast<int>(AnswerMode::kAccept))
                RingOnce();
            Dialogs::CloseIncoming(*this);
            break;
        case Notification::kIncomingFailed:
            Dialogs::CloseIncoming(*this);
            Box(Text(kCallSetupFailed), call, MB_ICONERROR);
            break;
        case Notification::kCallerGaveUp:
            Dialogs::CloseIncoming(*this);
            SetLogMark(true);
            break;
        case Notification::kRemoteAlerted:
        case Notification::kCallConnected:
            break;
        case Notification::kCallRefused: {
            const CallSetup::Peer p = peer();
            Box(p.refused_with.empty()
                    ? PrintfText(kRefused, p.identity.c_str())
                    : PrintfText(kRefusedWithMessage, p.identity.c_str(), p.refused_with.c_str()),
                call, MB_ICONERROR);
            break;
        }
        case Notification::kRemoteCodecUnsupported:
            Box(PrintfText(kRemoteCodecUnsupported, peer().identity.c_str()), call, MB_ICONERROR);
            break;
        case Notification::kRemoteCannotDecode:
            Box(PrintfText(kRemoteCannotDecode, peer().identity.c_str()), call, MB_ICONERROR);
            break;
        case Notification::kRemoteBusy:
            Box(PrintfText(kRemoteBusy, peer().identity.c_str()), call, MB_ICONERROR);
            break;
        case Notification::kNoAnswer:
            Box(Text(kNoAnswer), call, MB_ICONERROR);
            break;
        case Notification::kNotActive:
            Box(Text(kNotActive), call, MB_ICONERROR);
            break;
        case Notification::kPartyClosed:
        case Notification::kPartyUnreachable:
            // In accept mode the closed-party notice is not shown, but the beep sounds in every
            // mode. The argument kHangupNoCodec picks the no-codec text.
            if (settings_.autoanswer != static_cast<int>(AnswerMode::kAccept)) {
                const PartyInfo closed = engine_->ClosedParty();
                ShowMainWindow();
                ShowInformation(
                    PrintfText(argument == kHangupNoCodec ? kPartyNoCodec : kPartyClosed,
                               closed.name.c_str(), closed.address.Dotted().c_str()));
            }
            MessageBeep(MB_ICONHAND);
            break;
        case Notification::kChatLine:
            Dialogs::ChatLine(*this, engine_->LastChatLine());
            break;
        case Notification::kPartiesChanged:
            RefillPartyList();
            Dialogs::RefillChatTargets(*this);
            break;
        case Notification::kNewLogEntry:
            SetLogMark(true);
            break;
        case Notification::kShortMessageRejected:
            Box(Text(kShortMessageRejected), Text(kTitleShortMessageResult), MB_ICONERROR);
            break;
        case Notification::kShortMessageDelivered:
            Box(Text(kShortMessageDelivered), Text(kTitleShortMessageResult), MB_ICONERROR);
            break;
        case Notification::kRegistrationResult: {
            // Argument 0 turns the server light on. Arguments 1 to 3 pick the matching error text.
            // A message box runs its own loop, so a further result could re-enter Handle; while a
            // box is open, the flag stops a second one.
            sv_light_ = argument == 0;
            InvalidateRect(GetDlgItem(dialog_, IDC_SV_LIGHT), nullptr, FALSE);
            const std::string_view texts[] = {kRegisterSyntax, kRegisterAuthorization,
                                              kRegisterTooMany};
            if (argument >= 1 && argument <= 3 && !registration_box_open_) {
                registration_box_open_ = true;
                Box(Text(texts[argument - 1]), Text(kTitleError), MB_ICONERROR);
                registration_box_open_ = false;
            }
            break;
        }
    }
}

void VoxlingApp::RefillPartyList() {
    HWND list = GetDlgItem(dialog_, IDC_PARTIES);
    // The list is emptied and rebuilt from a snapshot of the parties.
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const PartyInfo& party : engine_->Parties().Snapshot()) {
        const std::string line = PartyLine(party.name, party.address);
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }
}

void VoxlingApp::ShowInformation(const std::string& text) {
    Dialogs::ShowInformation(*this, text);
}

// ---- Audio ----------------------------------------------------------------------------------

void VoxlingApp::ForEachPlayer(const std::function<void(Player&)>& change) {
    // Every sink of the table is one of our Players (WinAudio::MakePlayer).
    engine_->Parties().ForEachSink([&](VoiceSink& sink) { change(static_cast<Player&>(sink)); });
}

void VoxlingApp::SetRecordLevel(int level) {
    // The level is applied to the microphone source only.
    recorder_.SetRecordLevel(kSourceMicrophone, level);
}

void VoxlingApp::SetVolume(int volume) {
    {
        std::lock_guard lock(player_mutex_);
        player_settings_.volume = volume;
    }
    ForEachPlayer([volume](Player& player) { player.SetVolume(volume); });
}
