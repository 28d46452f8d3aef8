// A messenger core for one test: fakes for its window and clock, a fresh program folder, and
// loopback sockets on ports the system picks; and a stand-in peer on loopback.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/net.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_host_resolver.h"
#include "fakes/fake_messenger_view.h"
#include "fakes/fake_secret_protector.h"
#include "fakes/temp_folder.h"
#include "messenger/messenger.h"

// Two UDP ports nobody uses right now: the system picks them, and they are let go at once.
PortPair FreePorts();

// Waits (at most two seconds) until a datagram is queued on `socket`.
bool WaitReadable(const net::UdpSocket& socket);

// Sends one datagram to 127.0.0.1:`port` from a fresh socket.
void SendToLoopback(int32_t port, const std::string& datagram);

// The core as started without a settings file, own address `own_address`, `NameBox` `name`.
struct MessengerHarness {
    explicit MessengerHarness(std::string own_address = "127.0.0.1", std::string name = "Ann");

    // Monitoring on, the listening sockets on system-picked ports, now in `state.ports`.
    void Monitor();

    // One poll pass once a datagram waits on `socket` (a listening socket of this core).
    void PollWhenReadable(const net::UdpSocket& socket);

    TempFolder dir;
    FakeClock clock;
    FakeMessengerView view;  // its pauses do not move the clock: RTTs stay exact
    FakeHostResolver resolver;
    FakeSecretProtector protector;  // keeps the private messages' key
    MessengerState state;
    std::vector<std::string> recorded;  // lines given to the conversation recorder
    std::unique_ptr<Messenger> core;
};

// Two cores monitoring on loopback, each sending to the other's ports, time stamps off, and
// `entry` picked in both address books.
void PairOnLoopback(MessengerHarness& one, MessengerHarness& other, const std::string& entry);

// Another copy as seen from the network: it listens for messages and echoes on two
// system-picked loopback ports and sends from a socket of its own.
class LoopbackPeer {
  public:
    LoopbackPeer();

    PortPair ports() const;
    void SendMessageTo(const MessengerHarness& target, const std::string& datagram);
    void SendEchoTo(const MessengerHarness& target, const std::string& datagram);

    // The next datagram on either socket, waiting at most two seconds; nothing when none came.
    std::optional<std::string> NextMessage();
    std::optional<std::string> NextEcho();
    // A datagram is waiting now (no wait: the core sends before its command returns).
    bool MessageWaiting() const { return messages_.Poll().readable; }
    bool EchoWaiting() const { return echoes_.Poll().readable; }

  private:
    net::UdpSocket messages_;
    net::UdpSocket echoes_;
    net::UdpSocket out_;
};
