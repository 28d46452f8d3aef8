// The voice program's real exe under Wine, driven like a user: the first start, the settings
// dialog, one copy per port, "/min" and the tray, two copies on loopback calling, chatting and
// sending short messages, the history list, the web fetches and a refused registration.
#include <gtest/gtest.h>
#include <windows.h>
// These need windows.h before them.
#include <commctrl.h>
#include <shlobj.h>
#include <winsock.h>

#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_http_server.h"
#include "tests/driver/driver.h"
#include "tests/wine/wine_support.h"
#include "voxling/datagram.h"
#include "voxling/win/ids.h"

namespace {

using wine_support::ReadFileBytes;
using wine_support::WriteFileBytes;

// The program's file name; each test copies it into a folder of its own, so the settings and log
// files beside it belong to that copy only.
constexpr char kExe[] = "voxling164.exe";
constexpr char kTitle[] = "Voxling v1.64";
constexpr DWORD kStartWaitMs = 30000;
constexpr DWORD kCallWaitMs = 20000;
constexpr DWORD kExitWaitMs = 15000;
// The incoming-call dialog gives up after 60 s; the wait allows for a loaded machine.
constexpr DWORD kUnansweredWaitMs = 90000;

// A UDP port on loopback that was free a moment ago, so that parallel suites never collide.
uint16_t FreeUdpPort() {
    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
    SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = inet_addr("127.0.0.1");
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    closesocket(s);
    return ntohs(address.sin_port);
}

// A directory server played by a socket on loopback: it reads one datagram and answers it.
class FakeDirectory {
  public:
    // Like FreeUdpPort, but the socket stays open, so the port stays taken and datagrams the
    // program sends to it queue here until Receive.
    FakeDirectory() {
        WSADATA data;
        WSAStartup(MAKEWORD(1, 1), &data);
        socket_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = inet_addr("127.0.0.1");
        bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        int length = sizeof address;
        getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~FakeDirectory() { closesocket(socket_); }
    uint16_t port() const { return port_; }

    // The next datagram within `timeout_ms`, remembering its sender; empty when none came.
    std::string Receive(DWORD timeout_ms) {
        // With one socket in the set, select returns 1 only when that socket is readable; a
        // timeout (0) or an error returns "".
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(socket_, &readable);
        // The milliseconds are split into seconds and microseconds; e.g. 20000 ms gives 20 s and 0
        // µs, 1500 ms gives 1 s and 500000 µs.
        timeval wait{static_cast<long>(timeout_ms / 1000),
                     static_cast<long>(timeout_ms % 1000) * 1000};
        if (select(0, &readable, nullptr, nullptr, &wait) != 1)
            return {};
        char buffer[2048];
        // sender_ is overwritten by each received datagram, so Reply always answers the latest
        // sender.
        int length = sizeof sender_;
        const int n = recvfrom(socket_, buffer, sizeof buffer, 0,
                               reinterpret_cast<sockaddr*>(&sender_), &length);
        return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
    }
    // Must follow a successful Receive, since the reply goes back to the address that Receive
    // stored.
    void Reply(const std::string& datagram) {
        sendto(socket_, datagram.data(), static_cast<int>(datagram.size()), 0,
               reinterpret_cast<sockaddr*>(&sender_), sizeof sender_);
    }

  private:
    SOCKET socket_ = INVALID_SOCKET;
    uint16_t port_ = 0;
    sockaddr_in sender_{};
};

// The start-up shortcut the "Start automatically" box makes.
std::string StartupShortcut() {
    // The current user's Startup folder as the shell reports it, plus the shortcut's file name;
    // the web test deletes the file first so that finding it later proves this run made it.
    char folder[MAX_PATH] = {};
    SHGetSpecialFolderPathA(nullptr, folder, CSIDL_STARTUP, FALSE);
    return std::string(folder) + "\\Voxling.lnk";
}

// A whole HTTP/1.0 reply (status line, headers, blank line and body) in one chunk; callers take
// only its chunks.
FakeHttpReply Page(const std::string& body) {
    return {{"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body}, 0};
}

// One value of section [Voxling] as the program wrote it ("" when missing).
std::string IniValue(const std::string& path, const std::string& key) {
    // The value is copied into 512 bytes, so it is cut to at most 511 characters, and a missing
    // key or file yields the "" default.
    char buffer[512] = {};
    GetPrivateProfileStringA("Voxling", key.c_str(), "", buffer, sizeof buffer, path.c_str());
    return buffer;
}

class VoxlingTest : public ::testing::Test {
  protected:
    // A copy of the program in a folder of its own, with its settings file.
    struct Copy {
        // Each copy has its own folder, so its exe, settings file and log never mix with another
        // copy's.
        wine_support::TempFolder folder;
        driver::Process process;
        HWND window = nullptr;
        // The UDP port written into its settings; other copies build the address they dial from
        // it.
        uint16_t port = 0;
        std::string Ini() const { return folder / "Voxling.ini"; }
    };

    // With an empty identity no settings file is written and the program meets a first start;
    // `extra` is appended verbatim inside [Voxling], so each of its lines must end with "\r\n", as
    // in "Autoanswer=2\r\n".
    void Prepare(Copy& copy, const std::string& identity, uint16_t port,
                 const std::string& extra = {}) {
        ASSERT_FALSE(copy.folder.path().empty());
        copy.port = port;
        ASSERT_TRUE(CopyFileA(wine_support::BuiltProgram(kExe).c_str(),
                              (copy.folder / kExe).c_str(), FALSE));
        if (!identity.empty()) {
            ASSERT_TRUE(WriteFileBytes(copy.Ini(), "[Voxling]\r\nIdentity=" + identity +
                                                       "\r\nPort=" + std::to_string(port) + "\r\n" +
                                                       extra));
        }
    }

    // Starts the copy and waits for its shown main window.
    void Start(Copy& copy, const std::string& arguments = {}) {
        // The window waited for is this process's shown window with the exact title; "/min" starts
        // hidden, so that test does its own wait with driver::Shown::kAlsoHidden.
        ASSERT_TRUE(copy.process.Start(copy.folder / kExe, arguments, copy.folder.path()));
        copy.window = driver::WaitWindow(kTitle, kStartWaitMs, copy.process.pid());
        ASSERT_NE(copy.window, nullptr);
    }

    // Alice and Bob, each on a free loopback port of its own.
    void PreparePair(const std::string& bob_extra = {}) {
        // Bob's extra lines let a test put him, and only him, in accept mode.
        Prepare(alice_, "Alice", FreeUdpPort());
        Prepare(bob_, "Bob", FreeUdpPort(), bob_extra);
    }

    static std::string Port(const Copy& copy) { return std::to_string(copy.port); }

    static HWND Control(HWND window, int id) { return driver::FindChildById(window, id); }

    static std::string Text(HWND window, int id) {
        return driver::GetText(Control(window, id)).value_or("<none>");
    }

    // Expects the box or dialog of `process` titled `caption` with `text`, and presses `button`.
    static void Answer(const driver::Process& process, const std::string& caption,
                       const std::string& text, const std::string& button,
                       DWORD timeout_ms = kStartWaitMs) {
        // Checks the whole body text and then presses a button by its caption; an ASSERT failure
        // here returns from Answer only, and the calling test goes on.
        HWND box = driver::WaitMessageBox(process.pid(), timeout_ms, caption);
        ASSERT_NE(box, nullptr) << text;
        const auto info = driver::ReadMessageBox(box);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->text, text);
        EXPECT_TRUE(driver::PressBoxButton(box, button));
    }

    // The exit button and its question, answered Yes.
    static void Exit(Copy& copy) {
        // Posted, so the click returns while the program's question box is open; Answer then
        // presses Yes, and the process must end with code 0.
        ASSERT_TRUE(driver::Click(Control(copy.window, IDC_EXIT), driver::Delivery::kPost));
        Answer(copy.process, "Voxling", "Do you really want to exit from the program?", "Yes");
        EXPECT_EQ(copy.process.WaitExit(kExitWaitMs), 0u);
    }

    static void Screenshot(HWND window, const std::string& name) {
        const std::string path = wine_support::ScreenshotPath(name);
        if (!path.empty()) {
            EXPECT_TRUE(driver::SaveScreenshot(window, path));
        }
    }

    Copy alice_;
    Copy bob_;

    // Moves a settings slider as a drag would and tells the dialog.
    static void Drag(HWND dialog, int id, int position) {
        // TBM_SETPOS moves the thumb without notifying anyone, so WM_VSCROLL with TB_THUMBTRACK,
        // the position and the slider's handle is sent to the dialog as a drag on a vertical
        // trackbar would report it.
        HWND slider = Control(dialog, id);
        SendMessageA(slider, TBM_SETPOS, TRUE, position);
        SendMessageA(dialog, WM_VSCROLL, MAKEWPARAM(TB_THUMBTRACK, position),
                     reinterpret_cast<LPARAM>(slider));
    }
};

TEST_F(VoxlingTest, FirstStartAsksForTheIdentityAndWritesTheSettings) {
    Copy copy;
    Prepare(copy, "", 0);
    ASSERT_TRUE(copy.process.Start(copy.folder / kExe, "", copy.folder.path()));
    HWND prompt = driver::WaitMessageBox(copy.process.pid(), kStartWaitMs, "Voxling");
    ASSERT_NE(prompt, nullptr);
    // With no settings file the program first asks for the identity in its input box.
    EXPECT_EQ(driver::GetText(Control(prompt, IDC_INPUT_PROMPT)), "Please enter your identity");
    // Longer than the 99 characters an identity may have: it is cut.
    const std::string typed = std::string(99, 'A') + "BCDEF";
    ASSERT_TRUE(driver::SetText(Control(prompt, IDC_INPUT_EDIT), typed));
    ASSERT_TRUE(driver::Click(Control(prompt, IDOK), driver::Delivery::kPost));
    // The autostart question follows only after the prompt has closed; answering No leaves the
    // startup folder as it was.
    ASSERT_TRUE(driver::WaitGone(prompt, kStartWaitMs));
    Answer(copy.process, "Voxling", "Do you want to set the program to be started automatically?",
           "No");
    copy.window = driver::WaitWindow(kTitle, kStartWaitMs, copy.process.pid());
    ASSERT_NE(copy.window, nullptr);
    EXPECT_EQ(Text(copy.window, IDC_TITLE), kTitle);
    EXPECT_TRUE(driver::WaitText(Control(copy.window, IDC_STATUS), "Idle", kStartWaitMs));
    EXPECT_EQ(Text(copy.window, IDC_LOG), "Log");
    EXPECT_EQ(IniValue(copy.Ini(), "Identity"), std::string(99, 'A'));
    // The window position is saved on first start as well.
    EXPECT_NE(IniValue(copy.Ini(), "WindowPos"), "");
    Screenshot(copy.window, "voxling-main.png");
    Exit(copy);
}

TEST_F(VoxlingTest, CancelAtTheFirstPromptEndsTheProgram) {
    Copy copy;
    Prepare(copy, "", 0);
    ASSERT_TRUE(copy.process.Start(copy.folder / kExe, "", copy.folder.path()));
    HWND prompt = driver::WaitMessageBox(copy.process.pid(), kStartWaitMs, "Voxling");
    ASSERT_NE(prompt, nullptr);
    // Cancel at this prompt must end the process with code 0 and leave no identity stored.
    ASSERT_TRUE(driver::Click(Control(prompt, IDCANCEL), driver::Delivery::kPost));
    EXPECT_EQ(copy.process.WaitExit(kExitWaitMs), 0u);
    EXPECT_EQ(IniValue(copy.Ini(), "Identity"), "");
}

TEST_F(VoxlingTest, SecondCopyOnTheSamePortIsRefused) {
    const uint16_t port = FreeUdpPort();
    Copy first;
    Copy second;
    Prepare(first, "First", port);
    Prepare(second, "Second", port);
    Start(first);
    ASSERT_TRUE(second.process.Start(second.folder / kExe, "", second.folder.path()));
    // The second copy cannot bind the port the first one holds, reports it and ends with code 1,
    // while the first keeps running.
    Answer(second.process, "Voxling", "Error binding socket\nAnother session running?", "OK");
    EXPECT_EQ(second.process.WaitExit(kExitWaitMs), 1u);
    EXPECT_TRUE(first.process.Running());
    Exit(first);
}

TEST_F(VoxlingTest, MinStartsInTheTrayAndTheTrayShowsTheWindow) {
    Copy copy;
    Prepare(copy, "Tray", FreeUdpPort());
    ASSERT_TRUE(copy.process.Start(copy.folder / kExe, "/min", copy.folder.path()));
    // "/min" creates the main window without showing it, so the wait must also accept hidden
    // windows.
    HWND hidden =
        driver::WaitWindow(kTitle, kStartWaitMs, copy.process.pid(), driver::Shown::kAlsoHidden);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(IsWindowVisible(hidden));
    // A double click on the tray icon, as the shell reports it.
    PostMessageA(hidden, WM_USER + 1, 0, WM_LBUTTONDBLCLK);
    copy.window = driver::WaitWindow(kTitle, kStartWaitMs, copy.process.pid());
    ASSERT_NE(copy.window, nullptr);
    // Closing only hides it again.
    ASSERT_TRUE(driver::PostClose(copy.window));
    EXPECT_TRUE(driver::WaitGone(copy.window, kStartWaitMs));
    EXPECT_TRUE(copy.process.Running());
    PostMessageA(hidden, WM_USER + 1, 0, WM_LBUTTONDBLCLK);
    copy.window = driver::WaitWindow(kTitle, kStartWaitMs, copy.process.pid());
    ASSERT_NE(copy.window, nullptr);
    Exit(copy);
}

TEST_F(VoxlingTest, SettingsDialogRoundTrip) {
    const uint16_t port = FreeUdpPort();
    const uint16_t new_port = FreeUdpPort();
    Copy copy;
    Prepare(copy, "Before", port);
    Start(copy);
    ASSERT_TRUE(driver::Click(Control(copy.window, IDC_SETTINGS), driver::Delivery::kPost));
    HWND dialog = driver::WaitMessageBox(copy.process.pid(), kStartWaitMs, "Voxling Settings");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(driver::GetText(Control(dialog, IDC_S_IDENTITY)), "Before");
    EXPECT_EQ(driver::GetText(Control(dialog, IDC_S_PORT)), std::to_string(port));
    // Defaults of a settings file holding only Identity and Port: ask before accepting, logging
    // on, priority index 2 ("Normal") and no threshold ("-infinite").
    EXPECT_EQ(driver::CheckState(Control(dialog, IDC_S_ASK)), BST_CHECKED);
    EXPECT_EQ(driver::CheckState(Control(dialog, IDC_S_LOG)), BST_CHECKED);
    EXPECT_EQ(driver::Items(Control(dialog, IDC_S_PRIORITY)),
              (std::vector<std::string>{"Real time", "High", "Normal", "Idle"}));
    EXPECT_EQ(driver::Selection(Control(dialog, IDC_S_PRIORITY)), 2);
    EXPECT_EQ(driver::ItemText(Control(dialog, IDC_S_PLAY_DEVICE), 0), "Wave mapper");
    EXPECT_EQ(driver::GetText(Control(dialog, IDC_S_THRESHOLD_TEXT)), "-infinite");
    EXPECT_TRUE(GetWindowLongA(Control(dialog, IDC_S_PASSWORD), GWL_STYLE) & ES_PASSWORD);
    Screenshot(dialog, "voxling-settings.png");

    // The sliders act at once: a threshold, and a minimum delay above max - 100 pulled back.
    Drag(dialog, IDC_S_THRESHOLD, 20);
    EXPECT_EQ(driver::GetText(Control(dialog, IDC_S_THRESHOLD_TEXT)), "-20");
    // The delay slider runs upside down, position = 2000 - delay; position 1050 asks for 950 ms,
    // above MaxDelay 1000 - 100, so the program shows 900 and moves the thumb back to 2000 - 900 =
    // 1100.
    Drag(dialog, IDC_S_MIN_DELAY, 2000 - 950);
    EXPECT_EQ(driver::GetText(Control(dialog, IDC_S_MIN_TEXT)), "900");
    EXPECT_EQ(SendMessageA(Control(dialog, IDC_S_MIN_DELAY), TBM_GETPOS, 0, 0), 2000 - 900);
    EXPECT_EQ(IniValue(copy.Ini(), "InputThreshold"), "-20");
    EXPECT_EQ(IniValue(copy.Ini(), "Delay"), "900");
    EXPECT_EQ(IniValue(copy.Ini(), "MaxDelay"), "1000");
    // Position 50 is shown as "-infinite" but saved as -50, as checked after OK.
    Drag(dialog, IDC_S_THRESHOLD, 50);
    EXPECT_EQ(driver::GetText(Control(dialog, IDC_S_THRESHOLD_TEXT)), "-infinite");

    ASSERT_TRUE(driver::SetText(Control(dialog, IDC_S_IDENTITY), "After"));
    ASSERT_TRUE(driver::SetText(Control(dialog, IDC_S_PASSWORD), "pw in clear"));
    ASSERT_TRUE(driver::SetText(Control(dialog, IDC_S_PORT), std::to_string(new_port)));
    // The check boxes open nothing, so their clicks need not be posted; OK is posted because the
    // port-change box follows it.
    ASSERT_TRUE(driver::Click(Control(dialog, IDC_S_ACCEPT)));
    ASSERT_TRUE(driver::Click(Control(dialog, IDC_S_LIGHT)));
    ASSERT_TRUE(driver::Click(Control(dialog, IDC_S_HQ)));
    ASSERT_TRUE(driver::Click(Control(dialog, IDOK), driver::Delivery::kPost));
    Answer(copy.process, "Listening port number changed",
           "You must restart Voxling in order for the new port to be used", "OK");
    ASSERT_TRUE(driver::WaitGone(dialog, kStartWaitMs));

    EXPECT_EQ(IniValue(copy.Ini(), "Identity"), "After");
    EXPECT_EQ(IniValue(copy.Ini(), "Port"), std::to_string(new_port));
    // Clicking the accept box turns Autoanswer to 2; Priority keeps its default index 2.
    EXPECT_EQ(IniValue(copy.Ini(), "Autoanswer"), "2");
    EXPECT_EQ(IniValue(copy.Ini(), "LightBackground"), "1");
    EXPECT_EQ(IniValue(copy.Ini(), "HQ"), "1");
    EXPECT_EQ(IniValue(copy.Ini(), "Priority"), "2");
    EXPECT_EQ(IniValue(copy.Ini(), "InputThreshold"), "-50");
    // The typed password must not appear anywhere in the file, only in the protected form under
    // Password.
    const std::string stored = ReadFileBytes(copy.Ini());
    EXPECT_EQ(stored.find("pw in clear"), std::string::npos);
    EXPECT_TRUE(IniValue(copy.Ini(), "Password").starts_with("{QB-PROTECTED}"));
    Screenshot(copy.window, "voxling-light.png");

    // The old port stays in use until the next start.
    Copy other;
    // A copy on the old port is still refused, so the running program keeps its old socket until
    // it is started again.
    Prepare(other, "Other", port);
    ASSERT_TRUE(other.process.Start(other.folder / kExe, "", other.folder.path()));
    Answer(other.process, "Voxling", "Error binding socket\nAnother session running?", "OK");
    EXPECT_EQ(other.process.WaitExit(kExitWaitMs), 1u);

    // Opened again, the dialog shows what was saved.
    ASSERT_TRUE(driver::Click(Control(copy.window, IDC_SETTINGS), driver::Delivery::kPost));
    dialog = driver::WaitMessageBox(copy.process.pid(), kStartWaitMs, "Voxling Settings");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(driver::GetText(Control(dialog, IDC_S_IDENTITY)), "After");
    EXPECT_EQ(driver::CheckState(Control(dialog, IDC_S_ACCEPT)), BST_CHECKED);
    EXPECT_EQ(driver::CheckState(Control(dialog, IDC_S_LIGHT)), BST_CHECKED);
    ASSERT_TRUE(driver::Click(Control(dialog, IDCANCEL), driver::Delivery::kPost));
    ASSERT_TRUE(driver::WaitGone(dialog, kStartWaitMs));
    Exit(copy);
}

TEST_F(VoxlingTest, TwoCopiesCallAnswerChatAndHangUp) {
    PreparePair();
    Copy& a = alice_;
    Copy& b = bob_;
    Start(b);
    // "/call:" dials at once.
    Start(a, "/call:127.0.0.1:" + Port(b));
    EXPECT_EQ(Text(a.window, IDC_ADDRESS), "127.0.0.1:" + Port(b));

    HWND incoming = driver::WaitMessageBox(b.process.pid(), kCallWaitMs, "Incoming call");
    ASSERT_NE(incoming, nullptr);
    // Bob's box names the caller with her identity and her own listening port.
    EXPECT_EQ(driver::GetText(Control(incoming, IDC_TEXT)),
              "Incoming call from Alice (127.0.0.1:" + Port(a) + ").\nAccept ?");
    ASSERT_TRUE(driver::Click(Control(incoming, IDYES), driver::Delivery::kPost));
    EXPECT_TRUE(driver::WaitGone(incoming, kCallWaitMs));

    const std::string bob_line = "Bob (127.0.0.1:" + Port(b) + ")";
    const std::string alice_line = "Alice (127.0.0.1:" + Port(a) + ")";
    // Both party lists show the other side as "identity (address:port)".
    EXPECT_TRUE(driver::WaitUntil(
        [&] { return driver::Items(Control(a.window, IDC_PARTIES)) == std::vector{bob_line}; },
        kCallWaitMs));
    EXPECT_TRUE(driver::WaitUntil(
        [&] { return driver::Items(Control(b.window, IDC_PARTIES)) == std::vector{alice_line}; },
        kCallWaitMs));
    // A dotted address never goes into the history.
    EXPECT_EQ(IniValue(a.Ini(), "Address1"), "");

    // Alice chats; Bob's chat dialog opens with her line.
    ASSERT_TRUE(driver::Click(Control(a.window, IDC_CHAT)));
    HWND chat_a = driver::WaitWindow("Chat", kStartWaitMs, a.process.pid());
    ASSERT_NE(chat_a, nullptr);
    EXPECT_EQ(driver::ItemText(Control(chat_a, IDC_CHAT_TARGET), 0), "(Everyone)");
    ASSERT_TRUE(driver::SetText(Control(chat_a, IDC_CHAT_ENTRY), "hello Bob"));
    ASSERT_TRUE(
        driver::SendKey(Control(chat_a, IDC_CHAT_ENTRY), VK_RETURN, driver::Delivery::kPost));
    // Bob's chat window opens by itself when her line arrives.
    HWND chat_b = driver::WaitWindow("Chat", kCallWaitMs, b.process.pid());
    ASSERT_NE(chat_b, nullptr);
    EXPECT_TRUE(driver::WaitUntil(
        [&] {
            const auto lines = driver::Items(Control(chat_b, IDC_CHAT_LINES));
            return lines && !lines->empty() && lines->back().ends_with("hello Bob");
        },
        kCallWaitMs));
    EXPECT_EQ(driver::GetText(Control(chat_a, IDC_CHAT_ENTRY)), "");
    Screenshot(chat_b, "voxling-chat.png");

    // Bob answers in the chat; then Alice hangs up and both lists empty.
    ASSERT_TRUE(driver::SetText(Control(chat_b, IDC_CHAT_ENTRY), "hi Alice"));
    ASSERT_TRUE(
        driver::SendKey(Control(chat_b, IDC_CHAT_ENTRY), VK_RETURN, driver::Delivery::kPost));
    EXPECT_TRUE(driver::WaitUntil(
        [&] {
            const auto lines = driver::Items(Control(chat_a, IDC_CHAT_LINES));
            return lines && !lines->empty() && lines->back().ends_with("hi Alice");
        },
        kCallWaitMs));
    // Alice's list empties right away; Bob gets an information box whose OK must be pressed before
    // his list is checked.
    ASSERT_TRUE(driver::Click(Control(a.window, IDC_HANGUP), driver::Delivery::kPost));
    EXPECT_TRUE(driver::WaitUntil(
        [&] { return driver::ItemCount(Control(a.window, IDC_PARTIES)) == 0; }, kCallWaitMs));
    // Bob is told that Alice has closed the connection.
    HWND info = driver::WaitMessageBox(b.process.pid(), kCallWaitMs, "Voxling");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(driver::GetText(Control(info, IDC_TEXT)),
              "The party Alice (127.0.0.1) has closed connection");
    ASSERT_TRUE(driver::Click(Control(info, IDOK), driver::Delivery::kPost));
    EXPECT_TRUE(driver::WaitUntil(
        [&] { return driver::ItemCount(Control(b.window, IDC_PARTIES)) == 0; }, kCallWaitMs));
    Exit(a);
    Exit(b);
}

// Without an answer the program closes Bob's box itself after its 60 s; Alice hears the refusal,
// and Bob's log button shows "Log!!!" for the missed call.
TEST_F(VoxlingTest, UnansweredCallIsRefusedAfterAMinuteAndMarkedInTheLog) {
    PreparePair();
    Copy& a = alice_;
    Copy& b = bob_;
    Start(a);
    Start(b);
    ASSERT_TRUE(driver::SetText(Control(a.window, IDC_ADDRESS), "127.0.0.1:" + Port(b)));
    ASSERT_TRUE(driver::Click(Control(a.window, IDC_CALL), driver::Delivery::kPost));
    HWND incoming = driver::WaitMessageBox(b.process.pid(), kCallWaitMs, "Incoming call");
    ASSERT_NE(incoming, nullptr);
    // Nobody answers.
    EXPECT_TRUE(driver::WaitGone(incoming, kUnansweredWaitMs));
    Answer(a.process, "Call", "The party Bob did not accept the call", "OK", kCallWaitMs);
    EXPECT_TRUE(driver::WaitText(Control(b.window, IDC_LOG), "Log!!!", kCallWaitMs));
    EXPECT_EQ(driver::ItemCount(Control(b.window, IDC_PARTIES)), 0);
    Exit(a);
    Exit(b);
}

TEST_F(VoxlingTest, AcceptModeHistoryShortMessageAndOff) {
    // Autoanswer=2 puts only Bob in accept mode: calls to him are taken at once with no box.
    PreparePair("Autoanswer=2\r\n");
    Copy& a = alice_;
    Copy& b = bob_;
    const std::string by_name = "localhost:" + Port(b);
    const std::string by_address = "127.0.0.1:" + Port(b);
    Start(a);
    Start(b);

    // Dialled by host name: taken at once by Bob, and remembered once, whatever the case.
    ASSERT_TRUE(driver::SetText(Control(a.window, IDC_ADDRESS), by_name));
    ASSERT_TRUE(driver::Click(Control(a.window, IDC_CALL), driver::Delivery::kPost));
    EXPECT_TRUE(driver::WaitUntil(
        [&] { return driver::ItemCount(Control(a.window, IDC_PARTIES)) == 1; }, kCallWaitMs));
    EXPECT_EQ(driver::FindMessageBox(b.process.pid(), "Incoming call"), nullptr);
    // Dialled by host name, the address is kept as the first history entry, unlike the dotted
    // address of the call test.
    EXPECT_EQ(IniValue(a.Ini(), "Address1"), by_name);

    // The history list below the address field puts a chosen entry back into the field.
    ASSERT_TRUE(driver::SetText(Control(a.window, IDC_ADDRESS), ""));
    ASSERT_TRUE(driver::Click(Control(a.window, IDC_HISTORY), driver::Delivery::kPost));
    HWND popup = nullptr;
    // The popup is made, then its list is filled, then it is shown: wait for the last step.
    ASSERT_TRUE(driver::WaitUntil(
        [&] {
            // FindWindowA matches by window class across all processes; a visible window of this
            // class is taken as the history popup.
            popup = FindWindowA("LISTBOXCONTAINER", nullptr);
            return popup != nullptr && IsWindowVisible(popup);
        },
        kStartWaitMs));
    // The popup's list has child id 100 and holds the one remembered address.
    HWND history = driver::FindChildById(popup, 100);
    EXPECT_EQ(driver::Items(history), std::vector<std::string>{by_name});
    // Selecting an entry fills the address field at once; Escape then closes the popup.
    ASSERT_TRUE(driver::Select(history, 0));
    EXPECT_EQ(Text(a.window, IDC_ADDRESS), by_name);
    ASSERT_TRUE(driver::SendKey(history, VK_ESCAPE, driver::Delivery::kPost));
    EXPECT_TRUE(driver::WaitGone(popup, kStartWaitMs));

    // Hanging up: in accept mode Bob only beeps, no box.
    ASSERT_TRUE(driver::Click(Control(a.window, IDC_HANGUP), driver::Delivery::kPost));
    EXPECT_TRUE(driver::WaitUntil(
        [&] { return driver::ItemCount(Control(b.window, IDC_PARTIES)) == 0; }, kCallWaitMs));
    EXPECT_EQ(driver::FindMessageBox(b.process.pid(), "Voxling"), nullptr);

    // A short message lands in Bob's log.
    ASSERT_TRUE(driver::SetText(Control(a.window, IDC_ADDRESS), by_address));
    ASSERT_TRUE(driver::Click(Control(a.window, IDC_MSG), driver::Delivery::kPost));
    HWND input = driver::WaitMessageBox(a.process.pid(), kStartWaitMs, "Send short message");
    ASSERT_NE(input, nullptr);
    ASSERT_TRUE(driver::SetText(Control(input, IDC_INPUT_EDIT), "see you at five"));
    ASSERT_TRUE(driver::Click(Control(input, IDOK), driver::Delivery::kPost));
    Answer(a.process, "Short message", "The message has been sent", "OK", kCallWaitMs);
    EXPECT_TRUE(driver::WaitText(Control(b.window, IDC_LOG), "Log!!!", kCallWaitMs));
    EXPECT_NE(ReadFileBytes(b.folder / "Voxling.log").find("see you at five"), std::string::npos);

    // Off: Bob refuses every call with his text.
    ASSERT_TRUE(driver::Click(Control(b.window, IDC_OFF), driver::Delivery::kPost));
    input = driver::WaitMessageBox(b.process.pid(), kStartWaitMs, "Off");
    ASSERT_NE(input, nullptr);
    ASSERT_TRUE(driver::SetText(Control(input, IDC_INPUT_EDIT), "back soon"));
    ASSERT_TRUE(driver::Click(Control(input, IDOK), driver::Delivery::kPost));
    ASSERT_TRUE(driver::WaitGone(input, kStartWaitMs));
    // The address field still holds the dotted address from the short message.
    ASSERT_TRUE(driver::Click(Control(a.window, IDC_CALL), driver::Delivery::kPost));
    Answer(a.process, "Call", "The party Bob cannot accept the call and left a message:\nback soon",
           "OK", kCallWaitMs);
    EXPECT_EQ(driver::ItemCount(Control(b.window, IDC_PARTIES)), 0);
    Exit(a);
    Exit(b);
}

TEST_F(VoxlingTest, WebFetchesFillTheDialogsThatAskedForThem) {
    FakeHttpReply replies;
    replies.pause_ms = 0;
    // One reply per connection, in order: the first serves the server list, the second the address
    // shown in the about dialog.
    replies.chunks_per_connection = {
        Page("dir1.example:11676\r\ndir0.example\nnot ended").chunks,
        Page("203.0.113.77").chunks,
    };
    const FakeHttpServer web(replies, 120000);
    Copy copy;
    Prepare(copy, "Web", FreeUdpPort());
    // The hosts file beside the exe points the program's web host at the fake server on loopback.
    ASSERT_TRUE(WriteFileBytes(
        copy.folder / "QuibblyHosts.ini",
        "[Hosts]\r\nVoxlingWeb=http://127.0.0.1:" + std::to_string(web.port()) + "\r\n"));
    Start(copy);

    ASSERT_TRUE(driver::Click(Control(copy.window, IDC_SETTINGS), driver::Delivery::kPost));
    HWND dialog = driver::WaitMessageBox(copy.process.pid(), kStartWaitMs, "Voxling Settings");
    ASSERT_NE(dialog, nullptr);
    HWND servers = Control(dialog, IDC_S_VOXSERVER);
    // The list shows an empty entry and then the two ended lines in sorted order; "not ended",
    // which lacks a line end, is left out, and "\r\n" and "\n" both end a line.
    EXPECT_TRUE(driver::WaitUntil([&] { return driver::ItemCount(servers) == 3; }, kCallWaitMs));
    EXPECT_EQ(driver::Items(servers),
              (std::vector<std::string>{"", "dir0.example", "dir1.example:11676"}));
    ASSERT_FALSE(web.requests().empty());
    EXPECT_TRUE(web.requests()[0].starts_with("GET /voxling/voxservers.txt HTTP/1.0\r\n"));

    // Start automatically: the shortcut comes and goes with the box.
    DeleteFileA(StartupShortcut().c_str());
    ASSERT_TRUE(driver::Click(Control(dialog, IDC_S_AUTOSTART)));
    // Tuning needs a microphone; the test machine's Wine has none.
    ASSERT_TRUE(driver::Click(Control(dialog, IDC_S_TUNE), driver::Delivery::kPost));
    Answer(copy.process, "Audio tuning", "Audio device may be in use", "OK");
    ASSERT_TRUE(driver::Click(Control(dialog, IDOK), driver::Delivery::kPost));
    ASSERT_TRUE(driver::WaitGone(dialog, kStartWaitMs));
    EXPECT_TRUE(wine_support::FileExists(StartupShortcut()));
    ASSERT_TRUE(driver::Click(Control(copy.window, IDC_SETTINGS), driver::Delivery::kPost));
    dialog = driver::WaitMessageBox(copy.process.pid(), kStartWaitMs, "Voxling Settings");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(driver::CheckState(Control(dialog, IDC_S_AUTOSTART)), BST_CHECKED);
    // Unticking the box and pressing OK must remove the shortcut again.
    ASSERT_TRUE(driver::Click(Control(dialog, IDC_S_AUTOSTART)));
    // Once in a while under a loaded Wine the shortcut outlived this step; this tells a lost
    // click from a box that was read wrongly.
    EXPECT_EQ(driver::CheckState(Control(dialog, IDC_S_AUTOSTART)), BST_UNCHECKED);
    ASSERT_TRUE(driver::Click(Control(dialog, IDOK), driver::Delivery::kPost));
    ASSERT_TRUE(driver::WaitGone(dialog, kStartWaitMs));
    EXPECT_FALSE(wine_support::FileExists(StartupShortcut()));

    // The about dialog fills its address field from the second web reply.
    ASSERT_TRUE(driver::Click(Control(copy.window, IDC_ABOUT), driver::Delivery::kPost));
    HWND about = driver::WaitMessageBox(copy.process.pid(), kStartWaitMs, "Voxling Information");
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(driver::WaitText(Control(about, IDC_A_ADDRESS), "203.0.113.77", kCallWaitMs));
    ASSERT_TRUE(driver::Click(Control(about, IDCANCEL), driver::Delivery::kPost));
    ASSERT_TRUE(driver::WaitGone(about, kStartWaitMs));
    Exit(copy);
}

TEST_F(VoxlingTest, RegistrationRefusedByTheServerShowsItsError) {
    FakeDirectory directory;
    Copy copy;
    // A password an older version left in clear still loads.
    Prepare(copy, "Registrant", FreeUdpPort(),
            "Voxserver=127.0.0.1:" + std::to_string(directory.port()) + "\r\nPassword=old pw\r\n");
    Start(copy);
    // The program registers by itself after starting; its datagram must parse as a registration
    // carrying identity and password.
    const auto registration = voxling::ParseRegister(directory.Receive(kCallWaitMs));
    ASSERT_TRUE(registration);
    EXPECT_EQ(registration->identity, "Registrant");
    EXPECT_EQ(registration->password, "old pw");
    // The reply built with 2 makes the program show its authorization error box.
    directory.Reply(voxling::BuildRegisterReply(2));
    Answer(copy.process, "Error", "Error registering on server:\nAuthorization failed", "OK",
           kCallWaitMs);
    Exit(copy);
}

TEST_F(VoxlingTest, HangupWithTwoPartiesLetsTheUserChoose) {
    PreparePair("Autoanswer=2\r\n");
    Copy& a = alice_;
    Copy& b = bob_;
    Copy c;
    Prepare(c, "Carol", FreeUdpPort(), "Autoanswer=2\r\n");
    Start(a);
    Start(b);
    Start(c);
    // Alice calls Bob and then Carol, waiting each time for her party count to grow by one, so the
    // order of the lines is known.
    for (Copy* callee : {&b, &c}) {
        const size_t before = driver::ItemCount(Control(a.window, IDC_PARTIES)).value_or(0);
        ASSERT_TRUE(driver::SetText(Control(a.window, IDC_ADDRESS), "127.0.0.1:" + Port(*callee)));
        ASSERT_TRUE(driver::Click(Control(a.window, IDC_CALL), driver::Delivery::kPost));
        ASSERT_TRUE(driver::WaitUntil(
            [&] {
                return driver::ItemCount(Control(a.window, IDC_PARTIES)) ==
                       static_cast<int>(before + 1);
            },
            kCallWaitMs));
    }
    ASSERT_TRUE(driver::Click(Control(a.window, IDC_HANGUP), driver::Delivery::kPost));
    // With two parties, Hangup opens a dialog to choose whom to drop; the assertion message also
    // shows her party count.
    HWND dialog = driver::WaitMessageBox(a.process.pid(), kStartWaitMs, "Disconnect");
    const auto parties = driver::Items(Control(a.window, IDC_PARTIES));
    ASSERT_NE(dialog, nullptr) << "the click on Hangup came to nothing; Alice's parties now: "
                               << (parties ? std::to_string(parties->size()) : "unreadable");
    HWND list = Control(dialog, IDC_DISCONNECT_LIST);
    const std::string bob_line = "Bob (127.0.0.1:" + Port(b) + ")";
    const std::string carol_line = "Carol (127.0.0.1:" + Port(c) + ")";
    // The list starts with "(Everyone)" and then the parties in call order.
    EXPECT_EQ(driver::Items(list), (std::vector<std::string>{"(Everyone)", bob_line, carol_line}));
    // Only Bob's line: Carol stays.
    SendMessageA(list, LB_SETSEL, TRUE, 1);
    ASSERT_TRUE(driver::Click(Control(dialog, IDOK), driver::Delivery::kPost));
    EXPECT_TRUE(driver::WaitUntil(
        [&] { return driver::Items(Control(a.window, IDC_PARTIES)) == std::vector{carol_line}; },
        kCallWaitMs));
    // Only Bob is dropped: his own list empties, while Alice keeps Carol.
    EXPECT_TRUE(driver::WaitUntil(
        [&] { return driver::ItemCount(Control(b.window, IDC_PARTIES)) == 0; }, kCallWaitMs));
    Exit(a);
    Exit(b);
    Exit(c);
}

}  // namespace
