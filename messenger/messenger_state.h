// `MessengerState`: the messenger's one process-wide record, owned by the window thread.
#pragma once

#include <cstdint>
#include <string>

#include "addressbook/address_book.h"
#include "common/net.h"
#include "common/services.h"
#include "messenger/datagram.h"
#include "messenger/settings.h"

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

struct MessengerState {
    // The program's folder, ending in its separator: every file of ours lives there.
    std::string program_folder;

    // The active ports. `SavedP1` and `SavedP2` are `settings.saved_p1` and `settings.saved_p2`.
    PortPair ports;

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

    bool LanMode() const { return settings.lan_mode == 1; }
};
