// `MessengerState`: the messenger's one process-wide record, owned by the window thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "addressbook/address_book.h"
#include "common/net.h"
#include "common/services.h"
#include "messenger/datagram.h"
#include "messenger/settings.h"
#include "messenger/text_search.h"
#include "messenger/user_buttons.h"

// The message port `P1` and the echo port `P2`. Held as plain integers, as the settings file and
// the command line give them; a value outside 0-65535 simply cannot be bound.
struct PortPair {
    int32_t p1 = kDefaultMessagePort;
    int32_t p2 = kDefaultEchoPort;

    bool operator==(const PortPair&) const = default;
};

// The four UDP sockets. Datagrams leave from the unbound send sockets, so their source port is
// whatever the system gives; the listening sockets are bound to `P1` and `P2`.
struct MessengerSockets {
    net::UdpSocket send_socket1;    // messages out, connected to destination:P1 before each send
    net::UdpSocket listen_socket1;  // messages in, bound to P1
    net::UdpSocket send_socket2;    // echoes out, connected to sender:P2 before each echo
    net::UdpSocket listen_socket2;  // echoes in, bound to P2
};

// The switches and memory of the conversation: receiving, echoing and sending. None of them is
// kept in the settings file; each run starts with these values.
struct ConversationState {
    // Datagrams naming or coming from this address are dropped. "000.000.000.000" while the ban
    // is off; empty when it was switched on with nothing picked.
    std::string banned_address = "000.000.000.000";
    bool ban = false;      // "&Ban User"
    bool cloak = false;    // no echo is sent
    bool sharing = false;  // "/USERS" is answered with the user buttons
    // The send window's text of the last message sent, for "&Recover Send" and Ctrl+Q.
    std::string last_sent;
    // When the last message left (the clock's milliseconds); every echo's RTT counts from it.
    double echo_sent_ms = 0;
    std::string last_echo_status;
    // Keep send font: while set, clearing the send window leaves its font and colours alone.
    bool keep_send_font = false;
};

// The away countdown. `AwayNow` itself is `settings.away_now`, so the exit saves it as it stands.
struct AwayState {
    bool disarmed = true;      // `AwayDisarmed`: the countdown does not run
    int32_t minutes = 0;       // the away delay in whole minutes, fixed at each restart
    std::string minutes_text;  // minutes + " Min)"
    int64_t start_second = 0;  // `AwayStart`, clock seconds
    int64_t seconds = 0;       // `AwaySeconds`
    std::string text;          // put in front of every echoed message while away
};

struct MessengerState {
    // The program's folder, ending in its separator: every file of ours lives there.
    std::string program_folder;

    // The active ports. `SavedP1` and `SavedP2` are `settings.saved_p1` and `settings.saved_p2`.
    PortPair ports;
    // Where messages and echoes go. Copies reach each other only on equal port pairs, so this
    // stays empty (the own ports) in the program; tests that run two copies in one process on
    // one address give each copy the other's pair here.
    std::optional<PortPair> remote_ports;

    // The address written into every datagram header: empty, or "NO WanIP", while none is known.
    std::string own_address;
    // The WAN address found during start-up; LAN mode falls back to it when turned off.
    std::string startup_address;
    // The cipher key of `own_address`, kept in step with it wherever it changes.
    int32_t own_key = 0;

    // The four sockets are open (or were meant to be: a failed bind leaves this on).
    bool monitoring = false;
    // While set, the poll cycle handles no datagram. One flag, not a counter: every command sets
    // it for its whole run and clears it at its end, whatever it was before. Shared by reference
    // with the address book operations.
    bool busy_flag = false;
    // The last status text without a colon; the status clock keeps showing it.
    std::string remembered_status;

    // Skip a Line: every chat line is followed by an empty one.
    bool skip_a_line = false;
    // Where the screen archive and the per-user logs go: the process's working folder (empty),
    // which is the program folder when started from there. Tests point it at their own folder.
    std::string current_folder;
    // Ctrl+O: the record lines go to one file per nickname too. Not kept between runs.
    bool user_logs = true;
    // Ctrl+1 parks the send window's text here for the run.
    std::string buffer1;

    // Ctrl+3 paused the receive poll. It only decides what the next Ctrl+3 does: the pause
    // itself is `busy_flag`, which the end of any other command clears.
    bool polling_paused = false;

    // A datagram being put together by the send code; closing the sockets throws it away.
    std::string outgoing_datagram;

    // Every value of "QuibblyD4.cfg". LAN mode (line 34), splash (31) and multi-instance mode
    // (33) are read and switched here directly, in the file's own coding.
    Settings settings;

    // The address picker's list and selection; the view mirrors it.
    AddressBook address_book;

    // Where the outside services are (the program folder's QuibblyHosts.ini, else the defaults).
    Services services;

    MessengerSockets sockets;

    ConversationState conversation;
    // What Find left for Find next.
    FindState find;
    AwayState away;
    UserButtons user_buttons;

    bool LanMode() const { return settings.lan_mode == 1; }
    bool Encryption() const { return settings.encryption == 1; }
    PortPair RemotePorts() const { return remote_ports.value_or(ports); }
};
