// The messenger's core: start-up, port selection, the poll cycle, monitoring, exit, and the WAN
// address, LAN mode and look-up commands, over a temporary folder and loopback sockets.
#include "messenger/messenger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/line_split.h"
#include "common/net.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_host_resolver.h"
#include "fakes/fake_http_server.h"
#include "fakes/fake_messenger_view.h"
#include "fakes/messenger_harness.h"
#include "fakes/temp_folder.h"

namespace {

using Lines = std::vector<std::string>;

// The title NormalTitle gives, which the view carries whenever multi-instance is off.
constexpr const char* kTitle = "Quibbly v6.04 - Serverless Popup Messenger 2012";

// A bare HTTP/1.0 answer whose body holds the address after "Current IP Address: ";
// StartupInAnEmptyFolder shows the address in it reaching own_address.
std::string Page(const std::string& address) {
    return "HTTP/1.0 200 OK\r\n\r\n<html><body>Current IP Address: " + address + "</body></html>";
}

// No pause between chunks; close_at_once with no chunks makes the server hang up without a word,
// which FetchFailureKeepsAddress expects to end as kClosedEmpty.
FakeHttpReply Reply(std::vector<std::string> chunks, bool close_at_once = false) {
    FakeHttpReply reply;
    reply.chunks = std::move(chunks);
    reply.pause_ms = 0;
    reply.close_at_once = close_at_once;
    return reply;
}

// Members are built in declaration order, so clock exists when view takes its address, and
// destroyed in reverse, so messenger goes before the state, view, clock and hooks it was built
// with.
class MessengerTest : public ::testing::Test {
  protected:
    MessengerTest() {
        view.initial_captions[MenuCommand::kAutoAddressCheck] = "&Auto IP Updater is OFF";
        // The hooks capture this and read local_address and fill reverse_lookups at call time, so
        // a test may set local_address even after the messenger is built.
        hooks.local_address = [this] { return local_address; };
        hooks.reverse_lookup = [this](const std::string& address) {
            reverse_lookups.push_back(address);
            return address == "127.0.0.1" ? std::string("localhost") : std::string();
        };
        // The resolver's known table, filled in ResolveHostName, answers the forward look-ups.
        hooks.resolver = &resolver;
    }

    // An ASSERT in SetUp stops the test before any socket is opened when the network layer cannot
    // start.
    void SetUp() override { ASSERT_TRUE(net::NetStartup()); }
    // Runs after every test, so each one, asking questions or not, must end with the view's
    // unexpected_questions count at 0.
    void TearDown() override { EXPECT_EQ(view.book.unexpected_questions, 0); }

    // A messenger over the fixture's folder, as if started there, without the start-up steps.
    Messenger& Make() {
        // Each call replaces the fixture's messenger, destroying the one before, while state
        // carries over between calls.
        state.program_folder = dir.path();
        messenger = std::make_unique<Messenger>(state, view, clock, hooks, defaults);
        return *messenger;
    }

    // Points the address query at a loopback server.
    void ServeAddress(const FakeHttpServer& server) {
        // Both the in-memory service entry and the hosts file point at the server, so a check
        // finds it whichever the messenger reads.
        state.services.Set(ServiceId::kCheckIp, "127.0.0.1:" + std::to_string(server.port()));
        WriteHostsFile(server.port());
    }
    void WriteHostsFile(uint16_t port) {
        // A [Hosts] section whose CheckIP entry names the loopback server's port; the start-up
        // tests write this file beforehand so Start's fetch reaches the server.
        ASSERT_TRUE(files::Write(dir / "QuibblyHosts.ini",
                                 "[Hosts]\r\nCheckIP=127.0.0.1:" + std::to_string(port) + "\r\n"));
    }

    // Built from the sockets' own handle numbers and bound ports, which differ each run, so the
    // status text can be compared exactly.
    std::string SocketsText() const {
        const MessengerSockets& s = state.sockets;
        return "UDP S_" + std::to_string(s.listen_socket1.HandleNumber()) + " active on P" +
               std::to_string(s.listen_socket1.BoundPort()) + " and S_" +
               std::to_string(s.listen_socket2.HandleNumber()) + " active on P" +
               std::to_string(s.listen_socket2.BoundPort());
    }

    // The two ports as command-line strings, the form Start and ChoosePorts take.
    std::vector<std::string> Arguments(PortPair ports) const {
        return {std::to_string(ports.p1), std::to_string(ports.p2)};
    }

    TempFolder dir;
    FakeClock clock;
    FakeMessengerView view{&clock};
    FakeHostResolver resolver;
    MessengerState state;
    MessengerHooks hooks;
    // A pair of free ports for the messenger's defaults, so RestoreDefaultPorts binds ports
    // nothing else holds.
    PortPair defaults = FreePorts();
    std::unique_ptr<Messenger> messenger;

    std::string local_address = "192.168.1.20";
    std::vector<std::string> reverse_lookups;
};

// ---- Titles and ports ----

TEST_F(MessengerTest, Titles) {
    EXPECT_EQ(NormalTitle(), "Quibbly v6.04 - Serverless Popup Messenger 2012");
    // The multi-instance title puts "(MI)" after the version and adds three blanks and both ports
    // in brackets.
    EXPECT_EQ(MultiInstanceTitle({60000, 60001}),
              "Quibbly v6.04 (MI) - Serverless Popup Messenger 2012   [P1: 60000, P2: 60001]");
}

// In these cases two non-empty arguments always win; one argument, or an empty second, is ignored;
// a saved pair is used only where the second port is the first plus 1, otherwise the defaults
// 54538 and 54539 apply; and the chosen pair is always written back into the settings. "6e4" reads
// as 60000 and "60001.4" as 60001.
TEST_F(MessengerTest, ChoosePorts) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int32_t saved_p1, saved_p2;
        PortPair ports;
        int32_t then_saved_p1, then_saved_p2;
    } cases[] = {
        {"both arguments, saved", {"60000", "60001"}, 0, 0, {60000, 60001}, 60000, 60001},
        {"both arguments beat a saved pair",
         {"60000", "60001"},
         61000,
         61001,
         {60000, 60001},
         60000,
         60001},
        {"one argument ignored", {"60000"}, 0, 0, {54538, 54539}, 54538, 54539},
        {"one argument ignored, saved pair used",
         {"60000"},
         61000,
         61001,
         {61000, 61001},
         61000,
         61001},
        {"an empty second argument counts as missing",
         {"60000", ""},
         0,
         0,
         {54538, 54539},
         54538,
         54539},
        {"arguments by the numeric rule", {"6e4", "60001.4"}, 0, 0, {60000, 60001}, 60000, 60001},
        {"saved pair", {}, 60000, 60001, {60000, 60001}, 60000, 60001},
        {"saved 54538 and 60001: defaults", {}, 54538, 60001, {54538, 54539}, 54538, 54539},
        {"saved 60000 and 54539: defaults", {}, 60000, 54539, {54538, 54539}, 54538, 54539},
        {"saved 60000 and 0: defaults", {}, 60000, 0, {54538, 54539}, 54538, 54539},
        {"no settings file", {}, 0, 0, {54538, 54539}, 54538, 54539},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Settings per case, since ChoosePorts writes into it.
        Settings settings;
        settings.saved_p1 = c.saved_p1;
        settings.saved_p2 = c.saved_p2;
        EXPECT_EQ(ChoosePorts(c.arguments, settings), c.ports);
        EXPECT_EQ(settings.saved_p1, c.then_saved_p1);
        EXPECT_EQ(settings.saved_p2, c.then_saved_p2);
    }
}

// ---- Start-up ----

TEST_F(MessengerTest, StartupInAnEmptyFolder) {
    // The server answers one request with the page; the hosts file written next is how Start finds
    // it.
    FakeHttpServer server(Reply({Page("203.0.113.5")}));
    WriteHostsFile(server.port());
    const PortPair ports = FreePorts();
    Messenger m(state, view, clock, hooks, defaults);

    // Start runs the whole start-up in the folder with the two ports as arguments.
    EXPECT_EQ(m.Start(dir.path(), Arguments(ports)), StartupOutcome::kRunning);

    // The first two lines take their date and time from the clock; the address line comes from the
    // served page.
    EXPECT_EQ(view.chat_inserts, (Lines{
                                     "Todays Date is: 12/13/2026\r\n",
                                     "Quibbly v6.04 started at: 14:05:09\r\n\r\n",
                                     "Standby while Quibbly obtains your IP address.....\r\n",
                                     "Your WAN IP is: 203.0.113.5\r\n",
                                     " \r\n",
                                     "Problems? No Echo back from the remote?\r\n",
                                     "Firewall Support Page "
                                     "http://www.quibbly.net/ham/firewall.php \r\n",
                                     "Note: Use the [X] or Ctrl+M to Minimize\r\n\r\n",
                                 }));
    // An empty folder gets an address book holding only the loopback entry: the address padded to
    // 15 characters, 9 plus 6 blanks, then the bracketed name the reverse look-up hook gave.
    EXPECT_EQ(files::Read(dir / "QuibblyA.cfg"), "127.0.0.1      <localhost>\r\n");
    EXPECT_FALSE(files::IsFile(dir / "QuibblyD4.cfg"));  // written at exit, not now
    EXPECT_EQ(view.picker_entries, Lines{"127.0.0.1      <localhost>"});
    EXPECT_EQ(view.picker_selection, 0u);

    EXPECT_EQ(view.name_box, "NAME HERE");
    EXPECT_EQ(view.title, kTitle);
    EXPECT_EQ(view.captions[MenuCommand::kMultiInstances], "Multi Instance is Off");
    // The 2-second wait is the first the view records, the same single wait
    // StartupAppliesSettingsFile sees with the splash on or off.
    EXPECT_EQ(view.waits.front(), 2.0);
    EXPECT_TRUE(view.icon_timer_running);
    EXPECT_FALSE(view.address_timer_running);
    EXPECT_TRUE(view.main_window_shown);
    EXPECT_FALSE(view.splash_visible);
    ASSERT_TRUE(view.display_settings);
    EXPECT_EQ(view.display_settings->face_name, "System");
    EXPECT_EQ(view.display_settings->background_colour, 14547707);
    // The away delay starts at 180000 ms, three minutes.
    EXPECT_EQ(view.display_settings->away_delay_ms, 180000);

    EXPECT_EQ(state.own_address, "203.0.113.5");
    EXPECT_EQ(state.startup_address, "203.0.113.5");
    // The key is the served address's digits with the dots taken out, 20301135.
    EXPECT_EQ(state.own_key, 20301135);
    EXPECT_EQ(state.ports, ports);
    EXPECT_EQ(state.settings.saved_p1, ports.p1);
    EXPECT_EQ(state.settings.saved_p2, ports.p2);
    EXPECT_TRUE(state.monitoring);
    // A successful start leaves busy_flag clear, while a failed bind in
    // ListeningPortInUseEndsStartup leaves it set.
    EXPECT_FALSE(state.busy_flag);
    EXPECT_EQ(state.sockets.listen_socket1.BoundPort(), ports.p1);
    EXPECT_EQ(state.sockets.listen_socket2.BoundPort(), ports.p2);
    EXPECT_TRUE(state.sockets.send_socket1.IsOpen());
    EXPECT_TRUE(state.sockets.send_socket2.IsOpen());
    EXPECT_EQ(view.StatusText(), SocketsText());
    EXPECT_EQ(view.captions[MenuCommand::kMonitoring], "&Monitoring is ON");
    // Upgrade stays greyed while monitoring is on; MonitoringOffAndOn shows turning monitoring off
    // enables it.
    EXPECT_FALSE(view.enabled[MenuCommand::kUpgrade]);
    // Exactly one fetch during start-up.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(MessengerTest, StartupWithoutWanAddress) {
    // The server closes without answering, so no address arrives, yet the start still runs.
    FakeHttpServer server(Reply({}, /*close_at_once=*/true));
    WriteHostsFile(server.port());
    Messenger m(state, view, clock, hooks, defaults);

    EXPECT_EQ(m.Start(dir.path(), Arguments(FreePorts())), StartupOutcome::kRunning);

    // The first three inserts are the date, start and standby lines, as in the empty-folder start.
    const Lines after_opening(view.chat_inserts.begin() + 3, view.chat_inserts.end());
    EXPECT_EQ(after_opening, (Lines{" \r\n",
                                    "ERROR: Quibbly was unable to acquire your WAN IP.\r\n"
                                    "If you are Online go to the Menu Network and select Force\r\n"
                                    "IP Update, if still no WAN IP Exit Quibbly and try later.\r\n",
                                    " \r\n"}));
    EXPECT_EQ(state.own_address, "");
    EXPECT_EQ(state.startup_address, "");
    // Monitoring comes on even without a WAN address.
    EXPECT_TRUE(state.monitoring);
}

// The switches' captions follow the settings file, the splash shows only when switched on.
TEST_F(MessengerTest, StartupAppliesSettingsFile) {
    struct Case {
        const char* name;
        std::optional<std::string> settings_file;  // lines 1-38; nothing: no file
        bool splash;
        const char* title;
        std::map<MenuCommand, std::string> captions;
        const char* enter_key_caption;
        const char* name_box;
    } cases[] = {
        {"no file",
         std::nullopt,
         true,
         kTitle,
         {{MenuCommand::kWordWrap, "Word&Wrap is On"},
          {MenuCommand::kOnTop, "&On Top is On"},
          {MenuCommand::kPopUps, "&PopUp is On"},
          {MenuCommand::kSound, "&Sound is On"},
          {MenuCommand::kLocalEcho, "Local &Echo is Off"},
          {MenuCommand::kTimeStamp, "&Time Stamp is On"},
          {MenuCommand::kMinimiseToTray, "Minimize to &Tray is ON"},
          {MenuCommand::kAutoRecord, "&Auto Record is Off"},
          {MenuCommand::kMultiInstances, "Multi Instance is Off"}},
         "Enter key to Send is ON",
         "NAME HERE"},
        {"every switch the other way, multi-instance on",
         "554\r\n749\r\n289\r\n731\r\n299\r\n731\r\n694\r\n438\r\n471\r\n438\r\n55\r\n90\r\n"
         "Arial\r\n13892862\r\n  Alice\r\n2\r\n2\r\n2\r\n2\r\n2\r\n2\r\n-16\r\n400\r\n0\r\n2\r\n"
         "1\r\n780000\r\n0\r\n0\r\n2\r\n2\r\n0\r\n2\r\n0\r\n0\r\n1\r\n0\r\n1\r\n",
         false,
         "Quibbly v6.04 (MI) - Serverless Popup Messenger 2012   [P1: 54538, P2: 54539]",
         {{MenuCommand::kWordWrap, "Word&Wrap is Off"},
          {MenuCommand::kOnTop, "&OnTop is Off"},
          {MenuCommand::kPopUps, "&PopUp is OFF"},
          {MenuCommand::kSound, "&Sound is Off"},
          {MenuCommand::kLocalEcho, "Local &Echo is On"},
          {MenuCommand::kTimeStamp, "&Time Stamp is Off"},
          {MenuCommand::kMinimiseToTray, "Minimize to &Taskbar is ON"},
          {MenuCommand::kAutoRecord, "&Auto Record is ON"},
          {MenuCommand::kMultiInstances, "Multi Instance is ON"}},
         "Enter key to Send is OFF",
         "  Alice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        if (c.settings_file) {
            ASSERT_TRUE(files::Write(folder / "QuibblyD4.cfg", *c.settings_file));
        }
        FakeMessengerView v(&clock);
        MessengerState s;
        // The real default ports are only named in the title here, never bound.
        Messenger m(s, v, clock, hooks);
        // Only these four start-up steps run, in this order and with no port arguments, so the
        // default ports appear only in the title.
        m.StartupReadSettings(folder.path(), {});
        m.StartupSplash();
        m.StartupApplySettings();
        m.StartupShowWindow();

        EXPECT_EQ(v.title, c.title);
        for (const auto& [item, caption] : c.captions) {
            EXPECT_EQ(v.captions[item], caption);
        }
        EXPECT_EQ(v.context_captions[ContextCommand::kEnterKeySends], c.enter_key_caption);
        // The name keeps the two leading blanks it has in the file.
        EXPECT_EQ(v.name_box, c.name_box);
        // A layout is applied only when a file was read.
        EXPECT_EQ(v.applied_layout.has_value(), c.settings_file.has_value());
        const auto shown = std::find(v.events().begin(), v.events().end(), "splash shown");
        EXPECT_EQ(shown != v.events().end(), c.splash);
        // The splash is never left on screen, and the single 2-second wait is the same whether it
        // showed or not.
        EXPECT_FALSE(v.splash_visible);
        EXPECT_EQ(v.waits, std::vector<double>{2.0});
    }
}

TEST_F(MessengerTest, ListeningPortInUseEndsStartup) {
    // The squatter holds the message port in one case and the echo port in the other; either way
    // Start ends the process with a status naming the socket that failed.
    struct Case {
        const char* name;
        bool block_message_port;
        const char* status;
    } cases[] = {
        {"message port", true, "UDP1.Open socket creation failed"},
        {"echo port", false, "UDP2.Open socket creation failed"},
    };
    // One server serves both cases, while each case has its own folder, view and state.
    FakeHttpServer server(Reply({Page("203.0.113.5")}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        ASSERT_TRUE(
            files::Write(folder / "QuibblyHosts.ini",
                         "[Hosts]\r\nCheckIP=127.0.0.1:" + std::to_string(server.port()) + "\r\n"));
        const PortPair ports = FreePorts();
        // The squatter lives until the end of the loop body, so the port stays taken throughout
        // Start.
        net::UdpSocket squatter;
        ASSERT_TRUE(squatter.Open());
        ASSERT_TRUE(
            squatter.Bind(static_cast<uint16_t>(c.block_message_port ? ports.p1 : ports.p2)));
        FakeMessengerView v(&clock);
        MessengerState s;
        Messenger m(s, v, clock, hooks, defaults);

        EXPECT_EQ(m.Start(folder.path(), Arguments(ports)), StartupOutcome::kEndProcess);
        EXPECT_EQ(v.StatusText(), c.status);
        EXPECT_TRUE(s.monitoring);
        EXPECT_TRUE(s.busy_flag);
        // Both listen sockets end closed, including the message socket that did bind when only the
        // echo port was taken.
        EXPECT_FALSE(s.sockets.listen_socket1.IsOpen());
        EXPECT_FALSE(s.sockets.listen_socket2.IsOpen());
        // No settings file is saved on this path.
        EXPECT_FALSE(files::IsFile(folder / "QuibblyD4.cfg"));
    }
}

// ---- Monitoring ----

TEST_F(MessengerTest, MonitoringOffAndOn) {
    Make();
    state.ports = FreePorts();
    state.settings.encryption = 1;
    state.settings.lan_mode = 1;

    // From the fresh state the first toggle turns monitoring on.
    EXPECT_EQ(messenger->ToggleMonitoring(), MonitoringChange::kTurnedOn);
    EXPECT_TRUE(state.sockets.listen_socket1.IsOpen());
    EXPECT_FALSE(state.busy_flag);
    // LAN mode found on is applied afresh: the local address is read again.
    EXPECT_EQ(state.own_address, "192.168.1.20");
    EXPECT_EQ(state.settings.lan_mode, 1);
    // Encryption found on is switched on again, with its caption and status.
    EXPECT_EQ(state.settings.encryption, 1);
    EXPECT_EQ(view.captions[MenuCommand::kEncrypt], "&Encrypt is ON");
    EXPECT_EQ(view.StatusText(), "Encryption is ON");
    // The count before turning off, so only the statuses that follow are compared.
    const size_t before_off = view.statuses().size();

    EXPECT_EQ(messenger->ToggleMonitoring(), MonitoringChange::kTurnedOff);
    EXPECT_EQ(Lines(view.statuses().begin() + before_off, view.statuses().end()),
              (Lines{"Monitoring OFF", "UDP Sockets Closed"}));
    EXPECT_EQ(view.captions[MenuCommand::kMonitoring], "&Monitoring is OFF");
    EXPECT_TRUE(view.enabled[MenuCommand::kUpgrade]);
    EXPECT_FALSE(state.monitoring);
    EXPECT_TRUE(state.busy_flag);
    // Turning off closes all four sockets, listen and send alike, and sets busy_flag, which keeps
    // PollCycle from reading, as OneDatagramPerSocketPerPass shows.
    EXPECT_FALSE(state.sockets.listen_socket1.IsOpen());
    EXPECT_FALSE(state.sockets.listen_socket2.IsOpen());
    EXPECT_FALSE(state.sockets.send_socket1.IsOpen());
    EXPECT_FALSE(state.sockets.send_socket2.IsOpen());
}

// Turned on from the menu while the port is taken: the window stays, nothing is received;
// turning it off and on again once the port is free works.
TEST_F(MessengerTest, MonitoringRetriesAfterFailedBind) {
    Make();
    state.ports = FreePorts();
    auto squatter = std::make_unique<net::UdpSocket>();
    // Holding the message port makes the toggle fail at the first socket.
    ASSERT_TRUE(squatter->Open() && squatter->Bind(static_cast<uint16_t>(state.ports.p1)));

    // A failed bind still counts as monitoring on, with busy_flag set, so the next toggle turns it
    // off rather than trying again.
    EXPECT_EQ(messenger->ToggleMonitoring(), MonitoringChange::kListenFailed);
    EXPECT_EQ(view.StatusText(), "UDP1.Open socket creation failed");
    EXPECT_TRUE(state.monitoring);
    EXPECT_TRUE(state.busy_flag);

    // Frees the port for the next turning on.
    squatter.reset();
    EXPECT_EQ(messenger->ToggleMonitoring(), MonitoringChange::kTurnedOff);
    EXPECT_EQ(messenger->ToggleMonitoring(), MonitoringChange::kTurnedOn);
    EXPECT_EQ(view.StatusText(), SocketsText());
    EXPECT_FALSE(state.busy_flag);
}

TEST_F(MessengerTest, RestoreDefaultPorts) {
    Make();
    state.ports = FreePorts();
    // The saved ports start equal to the current ones, so the checks below show both moving to the
    // defaults.
    state.settings.saved_p1 = state.ports.p1;
    state.settings.saved_p2 = state.ports.p2;
    view.title = "unchanged";
    ASSERT_EQ(messenger->ToggleMonitoring(), MonitoringChange::kTurnedOn);
    // Cleared after turning on, so only the restore's sleeps are counted.
    clock.sleeps.clear();

    messenger->RestoreDefaultPorts();

    EXPECT_EQ(state.ports, defaults);
    EXPECT_EQ(state.settings.saved_p1, defaults.p1);
    EXPECT_EQ(state.settings.saved_p2, defaults.p2);
    EXPECT_EQ(state.sockets.listen_socket1.BoundPort(), defaults.p1);
    EXPECT_EQ(state.sockets.listen_socket2.BoundPort(), defaults.p2);
    EXPECT_EQ(view.StatusText(), "Default Ports reset P1:" + std::to_string(defaults.p1) +
                                     " P2:" + std::to_string(defaults.p2));
    // Two 200 ms pauses; the title, set to a marker beforehand, is left alone.
    EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{200, 200}));
    EXPECT_EQ(view.title, "unchanged");
    EXPECT_TRUE(state.monitoring);
    EXPECT_FALSE(state.busy_flag);
}

// ---- The poll cycle ----

// A message from Bob (whose echo cannot go out: no own address yet) and an echo from Ann.
constexpr const char* kBobHeader = "127.0.0.1      <Bob>          ";
// Each header is two 15-character fields: the sender's address, 9 characters plus 6 blanks, and
// the bracketed nickname, "<Ann>" plus 10 blanks.
constexpr const char* kAnnHeader = "127.0.0.1      <Ann>          ";

TEST_F(MessengerTest, OneDatagramPerSocketPerPass) {
    Make();
    state.ports = FreePorts();
    // With time_stamps at 2 the chat lines carry no clock time before them.
    state.settings.time_stamps = 2;
    ASSERT_EQ(messenger->ToggleMonitoring(), MonitoringChange::kTurnedOn);
    SendToLoopback(state.ports.p1, std::string(kBobHeader) + " <Bob> one");
    SendToLoopback(state.ports.p1, std::string(kBobHeader) + " <Bob> two");
    SendToLoopback(state.ports.p2, std::string(kAnnHeader) + " <Bob> one");
    // Waits until the datagrams have arrived so each pass finds them.
    ASSERT_TRUE(WaitReadable(state.sockets.listen_socket1));
    ASSERT_TRUE(WaitReadable(state.sockets.listen_socket2));

    // A busy pass reads nothing, though it still records its 0.05 wait.
    state.busy_flag = true;
    messenger->PollCycle();
    EXPECT_TRUE(view.chat_inserts.empty());

    state.busy_flag = false;
    // One pass takes one datagram from each socket, Bob's first message and Ann's echo; the
    // message shows without the blank after its header, while the echo keeps it after "Echo from
    // <Ann> : ".
    messenger->PollCycle();
    EXPECT_EQ(view.chat_inserts, (Lines{"<Bob> one\r\n", "Echo from <Ann> :  <Bob> one\r\n"}));

    // The second pass finds Bob's second message still queued and the echo socket empty.
    messenger->PollCycle();
    EXPECT_EQ(view.chat_inserts,
              (Lines{"<Bob> one\r\n", "Echo from <Ann> :  <Bob> one\r\n", "<Bob> two\r\n"}));
    // Three passes, three 0.05 waits, the busy one included.
    EXPECT_EQ(view.waits, (std::vector<double>{0.05, 0.05, 0.05}));
}

// A pass that finds nothing to do lets the messenger rest until the status clock's next second
// or the end of the away countdown, whichever is first; a pass that read a datagram does not.
TEST_F(MessengerTest, IdlePassesRestUntilSomethingIsDue) {
    Make();
    state.ports = FreePorts();
    ASSERT_EQ(messenger->ToggleMonitoring(), MonitoringChange::kTurnedOn);
    view.main_window_shown = true;
    // At millisecond 250 the status clock's next second is 1000 - 250 = 750 ms away.
    clock.local.millisecond = 250;

    messenger->PollCycle();
    EXPECT_EQ(view.rests.back(), 750u);

    SendToLoopback(state.ports.p1, std::string(kBobHeader) + " <Bob> hello");
    ASSERT_TRUE(WaitReadable(state.sockets.listen_socket1));
    messenger->PollCycle();
    // A pass that read a datagram rests 0.
    EXPECT_EQ(view.rests.back(), 0u);
    messenger->PollCycle();
    EXPECT_EQ(view.rests.back(), 750u);
    // Hidden in the tray, nobody sees the clock.
    view.main_window_shown = false;
    messenger->PollCycle();
    // Hidden, the rest stretches to 60000 ms.
    EXPECT_EQ(view.rests.back(), 60000u);
    view.main_window_shown = true;

    // Away in 60 s from second 100; 0.2 s before it is due the pass rests 0.2 s, not 0.75.
    state.away.disarmed = false;
    state.away.start_second = 100;
    state.away.seconds = 60;
    clock.now_ms = 159800;
    // Away is due at (100 + 60) s = 160000 ms; at 159800 that leaves 200 ms, and the rest is 201,
    // one past due, shorter than the clock's 750.
    messenger->PollCycle();
    EXPECT_EQ(view.rests.back(), 201u);
    EXPECT_EQ(view.waits.back(), 0.05);
}

TEST_F(MessengerTest, DroppedMessageLeavesEchoForNextPass) {
    Make();
    state.ports = FreePorts();
    state.settings.time_stamps = 2;
    // The sender's address is banned, so Bob's message is dropped.
    state.conversation.banned_address = "127.0.0.1";
    ASSERT_EQ(messenger->ToggleMonitoring(), MonitoringChange::kTurnedOn);
    SendToLoopback(state.ports.p1, std::string(kBobHeader) + " <Bob> banned");
    SendToLoopback(state.ports.p2, std::string(kAnnHeader) + " echo");
    ASSERT_TRUE(WaitReadable(state.sockets.listen_socket1));
    ASSERT_TRUE(WaitReadable(state.sockets.listen_socket2));

    // The drop ends this pass before the echo socket is read: nothing in the chat and the ban
    // alert as status.
    messenger->PollCycle();
    EXPECT_TRUE(view.chat_inserts.empty());
    EXPECT_EQ(view.StatusText(), "14:05:09  |  Alert! Ban User activated");
    messenger->PollCycle();
    // The echo, left queued, shows on the next pass.
    EXPECT_EQ(view.chat_inserts, Lines{"Echo from <Ann> :  echo\r\n"});
}

TEST_F(MessengerTest, StatusClockKeepsTextsWithoutColon) {
    // Each pass shows the clock, then "  |  ", then the last remembered status text.
    Make();
    struct Step {
        const char* name;
        const char* shown_before_pass;  // nothing: the pass follows the last one
        const char* after_pass;
    } steps[] = {
        {"no colon: remembered", "Waiting on Echo!", "14:05:09  |  Waiting on Echo!"},
        {"the clock's own colon is not remembered", nullptr, "14:05:09  |  Waiting on Echo!"},
        {"colon: shown until the pass", "Echo from <Bob> RTT: 12 ms",
         "14:05:09  |  Waiting on Echo!"},
        {"a new text without colon replaces", "Sent", "14:05:09  |  Sent"},
        {"empty text remembered too", "", "14:05:09  |  "},
    };
    // A text without a colon is remembered and shown after the clock; one with a colon stays only
    // until the next pass, when the remembered text returns; the clock's own line has colons and
    // so is not remembered.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // A null step leaves the status as the last pass set it.
        if (s.shown_before_pass)
            view.ShowStatus(s.shown_before_pass);
        messenger->PollCycle();
        EXPECT_EQ(view.StatusText(), s.after_pass);
    }
}

// ---- Display routines ----

TEST_F(MessengerTest, ChatLinesAndStatusBeep) {
    Make();
    // Each line ends with CR LF; with skip_a_line set, a second CR LF follows.
    messenger->AppendChatLine("one");
    state.skip_a_line = true;
    messenger->AppendChatLine("two");
    EXPECT_EQ(view.chat, "one\r\ntwo\r\n\r\n");

    // Focus count taken before, so the beep's single extra focus shows.
    const int focused = view.send_window_focused;
    // StatusBeep shows the text, sounds one tone and gives the send window focus once.
    messenger->StatusBeep("Nothing to send");
    EXPECT_EQ(view.beeps, (std::vector<FakeMessengerView::Tone>{{400, 500}}));
    EXPECT_EQ(view.StatusText(), "Nothing to send");
    EXPECT_EQ(view.send_window_focused, focused + 1);
}

// ---- Switches ----

TEST_F(MessengerTest, ToggleMultiInstance) {
    Make();
    state.ports = {60000, 60001};
    // 1 means off and 2 on, so the first toggle turns multi-instance on.
    state.settings.multi_instance = 1;
    struct Step {
        const char* name;
        int32_t setting;
        const char* title;
        const char* caption;
        const char* status;
    } steps[] = {
        {"on", 2, "Quibbly v6.04 (MI) - Serverless Popup Messenger 2012   [P1: 60000, P2: 60001]",
         "Multi Instance is ON", "Multi Instances is ON"},
        {"off", 1, kTitle, "Multi Instance is Off", "Multi Instances is OFF"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Each toggle retitles with the current ports but leaves the ports themselves as they
        // were.
        messenger->ToggleMultiInstance();
        EXPECT_EQ(state.settings.multi_instance, s.setting);
        EXPECT_EQ(view.title, s.title);
        EXPECT_EQ(view.captions[MenuCommand::kMultiInstances], s.caption);
        EXPECT_EQ(view.StatusText(), s.status);
        EXPECT_EQ(state.ports, (PortPair{60000, 60001}));
        EXPECT_FALSE(state.busy_flag);
    }
}

TEST_F(MessengerTest, ToggleSplash) {
    Make();
    // 1 means on and 2 off; 0, neither, turns on.
    struct Case {
        const char* name;
        int32_t before, after;
        const char* status;
    } cases[] = {
        {"on to off", 1, 2, "Splash is OFF"},
        {"off to on", 2, 1, "Splash is ON"},
        {"unknown value to on", 0, 1, "Splash is ON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.settings.splash = c.before;
        messenger->ToggleSplash();
        EXPECT_EQ(state.settings.splash, c.after);
        EXPECT_EQ(view.StatusText(), c.status);
        EXPECT_FALSE(state.busy_flag);
    }
}

// ---- Exit ----

TEST_F(MessengerTest, RequestExitAnsweredNo) {
    Make();
    // One queued No answer: the exit is refused after the single question.
    view.book.answers.push_back(false);
    EXPECT_FALSE(messenger->RequestExit());
    EXPECT_EQ(view.book.questions, (std::vector<FakeAddressBookView::Question>{
                                       {"Are you sure?", "Request to Close Quibbly"}}));
    // Nothing is saved and the tray icon stays.
    EXPECT_FALSE(files::IsFile(dir / "QuibblyD4.cfg"));
    EXPECT_FALSE(view.tray_icon_removed);
}

// Started with two port arguments, the copy saves them at exit and a plain start uses them.
TEST_F(MessengerTest, ExitSavesThreeFilesAndPortsCarryOver) {
    FakeHttpServer server(Reply({Page("203.0.113.5")}));
    WriteHostsFile(server.port());
    const PortPair ports = FreePorts();
    {
        MessengerState s;
        FakeMessengerView v(&clock);
        Messenger m(s, v, clock, hooks, defaults);
        ASSERT_EQ(m.Start(dir.path(), Arguments(ports)), StartupOutcome::kRunning);
        v.name_box = "Alice";
        v.recorded_layout.main_height = 500;
        v.book.answers.push_back(true);
        // Cleared so only the exit's events are filtered.
        v.events().clear();

        EXPECT_TRUE(m.RequestExit());

        Lines saves;
        for (const std::string& e : v.events()) {
            if (e == "status: QuibblyA.CFG Saved" || e == "status: QuibblyD4.CFG Saved" ||
                e == "status: QuibblyB.CFG Saved" || e == "tray icon removed") {
                saves.push_back(e);
            }
        }
        // Exit saves the address book, settings and B files in that order, then removes the tray
        // icon.
        EXPECT_EQ(saves, (Lines{"status: QuibblyA.CFG Saved", "status: QuibblyD4.CFG Saved",
                                "status: QuibblyB.CFG Saved", "tray icon removed"}));
        EXPECT_FALSE(s.sockets.listen_socket1.IsOpen());
        EXPECT_TRUE(s.busy_flag);
    }
    const std::optional<std::string> saved = files::Read(dir / "QuibblyD4.cfg");
    ASSERT_TRUE(saved);
    EXPECT_EQ(LineAt(*saved, 1), "500");
    EXPECT_EQ(LineAt(*saved, 15), "Alice");
    EXPECT_EQ(LineAt(*saved, 28), std::to_string(ports.p1));
    EXPECT_EQ(LineAt(*saved, 29), std::to_string(ports.p2));
    EXPECT_EQ(files::Read(dir / "QuibblyA.cfg"), "127.0.0.1      <localhost>\r\n");

    MessengerState s;
    FakeMessengerView v(&clock);
    Messenger m(s, v, clock, hooks, defaults);
    // No arguments this time: the saved pair is taken, and the name comes back too.
    ASSERT_EQ(m.Start(dir.path(), {}), StartupOutcome::kRunning);
    EXPECT_EQ(s.ports, ports);
    EXPECT_EQ(v.name_box, "Alice");
}

// ---- WAN address, automatic check, LAN mode and look-ups ----

class WanCheckTest : public MessengerTest {};

TEST_F(WanCheckTest, CheckAddressNow) {
    // Every case sets own_address and its key and restarts the address timer; a same address,
    // trailing blanks ignored, gets the "not changed" chat line and a status, while a change gets
    // only its chat line. startup_address is never touched.
    struct Case {
        const char* name;
        const char* old_address;
        const char* served;
        Lines chat;
        const char* status;  // nothing: the status stays as the fetch left it
    } cases[] = {
        {"same address",
         "203.0.113.5",
         "203.0.113.5",
         {"Your WAN IP is: 203.0.113.5\r\n", "14:05:09 Your WAN IP has not changed.\r\n\r\n"},
         "Your WAN IP (203.0.113.5) has not changed."},
        {"same address held padded by a send",
         "203.0.113.5    ",
         "203.0.113.5",
         {"Your WAN IP is: 203.0.113.5\r\n", "14:05:09 Your WAN IP has not changed.\r\n\r\n"},
         "Your WAN IP (203.0.113.5) has not changed."},
        {"changed address",
         "198.51.100.7",
         "203.0.113.5",
         {"Your WAN IP is: 203.0.113.5\r\n",
          "14:05:09 Your WAN IP has changed to: 203.0.113.5\r\n\r\n"},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHttpServer server(Reply({Page(c.served)}));
        FakeMessengerView v(&clock);
        MessengerState s;
        // Each case builds its own state and points the service at its own server.
        s.services.Set(ServiceId::kCheckIp, "127.0.0.1:" + std::to_string(server.port()));
        s.own_address = c.old_address;
        s.startup_address = "192.0.2.1";
        Messenger m(s, v, clock, hooks, defaults);
        v.ShowStatus("before");
        v.events().clear();
        // Cleared so the first sleep seen is the check's own 200 ms.
        clock.sleeps.clear();

        m.CheckAddressNow();

        EXPECT_EQ(v.chat_inserts, c.chat);
        EXPECT_EQ(v.StatusText(), c.status ? c.status : "before");
        EXPECT_EQ(s.own_address, "203.0.113.5");
        EXPECT_EQ(s.own_key, 20301135);
        EXPECT_EQ(s.startup_address, "192.0.2.1");
        EXPECT_EQ(clock.sleeps.front(), 200u);
        // The address timer is stopped before anything else and running again at the end.
        EXPECT_EQ(v.events().front(), "address timer stopped");
        EXPECT_TRUE(v.address_timer_running);
        EXPECT_FALSE(s.busy_flag);
    }
}

TEST_F(WanCheckTest, FetchFailureKeepsAddress) {
    FakeHttpServer server(Reply({}, /*close_at_once=*/true));
    Make();
    ServeAddress(server);
    // An address held before the failed fetch.
    state.own_address = "203.0.113.5";
    const WanFetchResult result = messenger->FetchWanAddress();
    // The server closed with nothing sent: the address stays, the chat gets nothing and busy_flag
    // is cleared.
    EXPECT_EQ(result.outcome, WanFetchOutcome::kClosedEmpty);
    EXPECT_EQ(state.own_address, "203.0.113.5");
    EXPECT_TRUE(view.chat_inserts.empty());
    EXPECT_FALSE(state.busy_flag);
}

TEST_F(WanCheckTest, ToggleAutoCheck) {
    Make();
    struct Step {
        const char* name;
        const char* caption;
        bool force_enabled;
        const char* status;
        bool timer_running;
        // Turning on greys Force and starts the timer; turning off enables Force and stops the
        // timer after a 200 ms pause; every toggle focuses the send window once.
        std::vector<uint32_t> sleeps;
    } steps[] = {
        {"on", "Auto IP &Updater is ON", false, "Auto IP Updater ON", true, {}},
        {"off", "Auto IP &Updater is OFF", true, "Auto IP Updater OFF", false, {200}},
        {"on again", "Auto IP &Updater is ON", false, "Auto IP Updater ON", true, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Sleeps are cleared per step, so only the turning off shows its pause.
        clock.sleeps.clear();
        const int focused = view.send_window_focused;
        messenger->ToggleAutoCheck();
        EXPECT_EQ(view.captions[MenuCommand::kAutoAddressCheck], s.caption);
        EXPECT_EQ(view.enabled[MenuCommand::kForceAddressCheck], s.force_enabled);
        EXPECT_EQ(view.StatusText(), s.status);
        EXPECT_EQ(view.address_timer_running, s.timer_running);
        EXPECT_EQ(clock.sleeps, s.sleeps);
        EXPECT_EQ(view.send_window_focused, focused + 1);
        EXPECT_FALSE(state.busy_flag);
    }
}

// The timer's expiry runs the check at the start of the next pass, and only while the automatic
// check is on; "&Force IP UpDate" does nothing then.
TEST_F(WanCheckTest, AutomaticCheckRunsBetweenPasses) {
    FakeHttpServer server(Reply({Page("203.0.113.5")}));
    Make();
    ServeAddress(server);

    messenger->AddressCheckDue();  // stale: the check is off
    messenger->PollCycle();
    EXPECT_TRUE(server.requests().empty());

    messenger->ToggleAutoCheck();
    // With the automatic check on, the forced check fetches nothing.
    messenger->ForceAddressCheck();
    EXPECT_TRUE(server.requests().empty());

    // AddressCheckDue only marks the check; the fetch waits for the next pass.
    messenger->AddressCheckDue();
    EXPECT_TRUE(server.requests().empty());
    messenger->PollCycle();
    EXPECT_EQ(server.requests().size(), 1u);
    // own_address was empty, so the served address counts as changed.
    EXPECT_EQ(view.chat_inserts.back(), "14:05:09 Your WAN IP has changed to: 203.0.113.5\r\n\r\n");
    EXPECT_TRUE(view.address_timer_running);

    // One due, one fetch: the next pass does not fetch again.
    messenger->PollCycle();
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(WanCheckTest, ForceAddressCheck) {
    FakeHttpServer server(Reply({Page("203.0.113.5")}));
    Make();
    ServeAddress(server);
    // The held address matches the served one, hence "not changed".
    state.own_address = "203.0.113.5";
    clock.sleeps.clear();

    messenger->ForceAddressCheck();

    EXPECT_EQ(view.chat_inserts, (Lines{"Your WAN IP is: 203.0.113.5\r\n",
                                        "14:05:09 Your WAN IP has not changed.\r\n\r\n"}));
    EXPECT_EQ(view.StatusText(), "Your WAN IP (203.0.113.5) has not changed.");
    // The forced check leaves the timer stopped and the automatic item enabled again.
    EXPECT_FALSE(view.address_timer_running);
    EXPECT_TRUE(view.enabled[MenuCommand::kAutoAddressCheck]);
    // The automatic item is greyed for the check's whole run.
    const auto greyed = std::find(view.events().begin(), view.events().end(), "grey item");
    // The first chat event, so the greying must come before any chat line.
    const auto chat = std::find_if(view.events().begin(), view.events().end(),
                                   [](const std::string& e) { return e.rfind("chat:", 0) == 0; });
    EXPECT_LT(greyed, chat);
    // A 200 ms pause at each end of the run.
    EXPECT_EQ(clock.sleeps.front(), 200u);
    EXPECT_EQ(clock.sleeps.back(), 200u);
}

TEST_F(WanCheckTest, ToggleLanMode) {
    // Turning on takes the local address from the hook; turning off goes back to startup_address,
    // or "NO WanIP" when that is empty. Keys are the digits without dots, 192168120 and 10007
    // here, and 0 for an empty or "NO WanIP" address.
    struct Case {
        const char* name;
        const char* startup_address;
        const char* local;
        const char* on_address;
        const char* on_status;
        const char* off_address;
        const char* off_status;
        int32_t on_key;
        int32_t off_key;
    } cases[] = {
        {"local and WAN addresses known", "203.0.113.5", "192.168.1.20", "192.168.1.20",
         "LAN Mode ON, LIP=192.168.1.20", "203.0.113.5", "LAN Mode OFF, WAN IP=203.0.113.5",
         192168120, 20301135},
        {"local look-up fails", "203.0.113.5", "", "", "LAN Mode ON, LIP=", "203.0.113.5",
         "LAN Mode OFF, WAN IP=203.0.113.5", 0, 20301135},
        {"no WAN address at start-up", "", "10.0.0.7", "10.0.0.7", "LAN Mode ON, LIP=10.0.0.7",
         "NO WanIP", "LAN Mode OFF, WAN IP=NO WanIP", 10007, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before Make, though the hook reads it only when called.
        local_address = c.local;
        Make();
        // State carries over between cases, so the three fields the toggle reads are set afresh.
        state.startup_address = c.startup_address;
        state.own_address = c.startup_address;
        state.settings.lan_mode = 0;

        messenger->ToggleLanMode();
        EXPECT_EQ(state.settings.lan_mode, 1);
        EXPECT_EQ(state.own_address, c.on_address);
        EXPECT_EQ(state.own_key, c.on_key);
        EXPECT_EQ(view.captions[MenuCommand::kLanMode], "LAN &Mode is ON");
        EXPECT_EQ(view.StatusText(), c.on_status);

        messenger->ToggleLanMode();
        EXPECT_EQ(state.settings.lan_mode, 0);
        EXPECT_EQ(state.own_address, c.off_address);
        EXPECT_EQ(state.own_key, c.off_key);
        EXPECT_EQ(view.captions[MenuCommand::kLanMode], "LAN &Mode is OFF");
        EXPECT_EQ(view.StatusText(), c.off_status);
    }
}

TEST_F(WanCheckTest, ResolveAddressToName) {
    // The address is the selected entry's first 15 characters with blanks trimmed, so a host-name
    // entry reaches the look-up cut short; an empty look-up result reads "cannot be resolved";
    // answered cases leave the status alone, while No sets "Operation Cancelled" and looks nothing
    // up.
    struct Case {
        const char* name;
        bool answer;
        const char* entry;
        Lines chat;
        const char* status;
        Lines lookups;
    } cases[] = {
        {"found",
         true,
         "127.0.0.1      <localhost>",
         {"Resolving IP - Please Standby!\r\n", "IP: <127.0.0.1> resolves to <localhost>\r\n"},
         "before",
         {"127.0.0.1"}},
        {"not found",
         true,
         "127.0.0.2      <nobody>",
         {"Resolving IP - Please Standby!\r\n", "IP: <127.0.0.2> cannot be resolved!\r\n"},
         "before",
         {"127.0.0.2"}},
        {"host entry gives its first 15 characters",
         true,
         "localhost.example.net         ",
         {"Resolving IP - Please Standby!\r\n", "IP: <localhost.examp> cannot be resolved!\r\n"},
         "before",
         {"localhost.examp"}},
        {"no", false, "127.0.0.1      <localhost>", {}, "Operation Cancelled", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reverse_lookups.clear();
        FakeMessengerView v(&clock);
        // A new view and messenger per case over the fixture's shared state.
        Messenger m(state, v, clock, hooks, defaults);
        state.address_book.Assign({"10.1.1.1       <first>", c.entry});
        // Entry 1, the second, is selected, so the first entry is never the one resolved.
        state.address_book.Select(1);
        v.book.answers.push_back(c.answer);
        v.ShowStatus("before");

        m.ResolveAddressToName();

        // The same question is asked in every case, whatever the answer.
        EXPECT_EQ(v.book.questions, (std::vector<FakeAddressBookView::Question>{
                                        {"Did you select the IP to resolve\r\nfrom the Address "
                                         "window first?",
                                         "Resolve IP to FQDN"}}));
        EXPECT_EQ(v.chat_inserts, c.chat);
        EXPECT_EQ(v.StatusText(), c.status);
        EXPECT_EQ(reverse_lookups, c.lookups);
        EXPECT_FALSE(state.busy_flag);
    }
}

TEST_F(WanCheckTest, ResolveHostName) {
    // Only localhost resolves.
    resolver.known["localhost"] = "127.0.0.1";
    struct Case {
        const char* name;
        bool answer;
        const char* box;
        Lines chat;
        const char* status;
        // The box is trimmed of blanks before the look-up and emptied after any Yes, found or not;
        // an empty box gives the standby line and then an error status; No leaves the box as
        // typed.
        const char* box_after;
    } cases[] = {
        {"found, typed with spaces",
         true,
         "  localhost ",
         {"Resolving FQDN - Please Standby!\r\n", "FQDN: <localhost> resolves to <127.0.0.1>\r\n"},
         "before",
         ""},
        {"not found",
         true,
         "nowhere.invalid",
         {"Resolving FQDN - Please Standby!\r\n",
          "FQDN: <nowhere.invalid> cannot be resolved!\r\n"},
         "before",
         ""},
        {"empty box",
         true,
         "",
         {"Resolving FQDN - Please Standby!\r\n"},
         "Error - No FQDN Entered",
         ""},
        {"no", false, "localhost", {}, "Operation Cancelled", "localhost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMessengerView v(&clock);
        Messenger m(state, v, clock, hooks, defaults);
        v.book.address_box = c.box;
        v.book.answers.push_back(c.answer);
        v.ShowStatus("before");

        m.ResolveHostName();

        EXPECT_EQ(v.book.questions,
                  (std::vector<FakeAddressBookView::Question>{
                      {"Did you type a FQDN in the IP/FQDN window first?", "Resolve FQDN to IP"}}));
        EXPECT_EQ(v.chat_inserts, c.chat);
        EXPECT_EQ(v.StatusText(), c.status);
        EXPECT_EQ(v.book.address_box, c.box_after);
        EXPECT_FALSE(state.busy_flag);
    }
}

}  // namespace
