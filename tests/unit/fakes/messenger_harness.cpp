// A messenger core for one test over fakes and loopback sockets, and a stand-in peer.
#include "fakes/messenger_harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "messenger/cipher.h"

namespace {

constexpr int kReadableTries = 400;  // of 5 ms each: two seconds
constexpr auto kReadablePause = std::chrono::milliseconds(5);
constexpr const char* kLoopback = "127.0.0.1";

// Receives at most kMaxDatagram bytes, and only after WaitReadable has seen a datagram, so the
// call never blocks past the bounded wait.
std::optional<std::string> Next(net::UdpSocket& socket) {
    if (!WaitReadable(socket))
        return std::nullopt;
    return socket.Receive(kMaxDatagram);
}

// Connect fixes where Send goes; the send must report the whole datagram's length. A failed ASSERT
// leaves only this helper, so the send is skipped.
void SendFrom(net::UdpSocket& socket, int32_t port, const std::string& datagram) {
    ASSERT_TRUE(socket.Connect(kLoopback, static_cast<uint16_t>(port)));
    ASSERT_EQ(socket.Send(datagram), static_cast<int>(datagram.size()));
}

}  // namespace

// Both sockets are open while bound to port 0, so the system gives two different ports; they close
// when this returns, so nothing reserves the ports afterwards.
PortPair FreePorts() {
    net::UdpSocket a;
    net::UdpSocket b;
    EXPECT_TRUE(a.Open() && a.Bind(0) && b.Open() && b.Bind(0));
    return {a.BoundPort(), b.BoundPort()};
}

bool WaitReadable(const net::UdpSocket& socket) {
    for (int i = 0; i < kReadableTries; ++i) {
        if (socket.Poll().readable)
            return true;
        std::this_thread::sleep_for(kReadablePause);
    }
    return false;
}

void SendToLoopback(int32_t port, const std::string& datagram) {
    net::UdpSocket socket;
    ASSERT_TRUE(socket.Open());
    SendFrom(socket, port, datagram);
}

// Network startup comes first; the settings get their defaults and then the startup adjustments,
// and own_key is derived only once own_address is set.
MessengerHarness::MessengerHarness(std::string own_address, std::string name) {
    EXPECT_TRUE(net::NetStartup());
    state.program_folder = dir.path();
    ApplyMissingSettings(state.settings);
    ApplyStartupAdjustments(state.settings);
    state.own_address = std::move(own_address);
    state.own_key = AddressKey(state.own_address);
    view.name_box = std::move(name);
    MessengerHooks hooks;
    hooks.record_conversation = [this](const std::string& line) { recorded.push_back(line); };
    // A fixed local address and an always-empty reverse lookup keep the core's results independent
    // of the machine's network.
    hooks.local_address = [] { return std::string("192.168.1.20"); };
    hooks.reverse_lookup = [](const std::string&) { return std::string(); };
    // The resolver and protector are members declared before core, so they are destroyed after it
    // and outlive the pointers handed over here.
    hooks.resolver = &resolver;
    hooks.protector = &protector;
    core = std::make_unique<Messenger>(state, view, clock, std::move(hooks));
}

void MessengerHarness::Monitor() {
    // Zero ports make the listening sockets bind to system-picked ports; the ports actually bound
    // are then read back so others can send to this core.
    state.ports = {0, 0};
    ASSERT_EQ(core->ToggleMonitoring(), MonitoringChange::kTurnedOn);
    state.ports = {state.sockets.listen_socket1.BoundPort(),
                   state.sockets.listen_socket2.BoundPort()};
}

void MessengerHarness::PollWhenReadable(const net::UdpSocket& socket) {
    // If nothing arrives the assertion returns before PollCycle, so no poll runs on an empty
    // socket.
    ASSERT_TRUE(WaitReadable(socket));
    core->PollCycle();
}

void PairOnLoopback(MessengerHarness& one, MessengerHarness& other, const std::string& entry) {
    one.Monitor();
    other.Monitor();
    // Both cores must be monitoring before this, because only then are their real ports known.
    one.state.remote_ports = other.state.ports;
    other.state.remote_ports = one.state.ports;
    for (MessengerHarness* h : {&one, &other}) {
        h->state.settings.time_stamps = 2;
        h->state.address_book.Assign({entry});
        h->state.address_book.SelectFirst();
    }
}

LoopbackPeer::LoopbackPeer() {
    // The message and echo sockets get system-picked ports; out_ is only opened, and SendFrom
    // connects it to each target before every send.
    EXPECT_TRUE(messages_.Open() && messages_.Bind(0));
    EXPECT_TRUE(echoes_.Open() && echoes_.Bind(0));
    EXPECT_TRUE(out_.Open());
}

PortPair LoopbackPeer::ports() const {
    return {messages_.BoundPort(), echoes_.BoundPort()};
}

void LoopbackPeer::SendMessageTo(const MessengerHarness& target, const std::string& datagram) {
    // p1 is the target's message port and p2 its echo port, the same order ports() uses.
    SendFrom(out_, target.state.ports.p1, datagram);
}

void LoopbackPeer::SendEchoTo(const MessengerHarness& target, const std::string& datagram) {
    SendFrom(out_, target.state.ports.p2, datagram);
}

std::optional<std::string> LoopbackPeer::NextMessage() {
    return Next(messages_);
}

std::optional<std::string> LoopbackPeer::NextEcho() {
    return Next(echoes_);
}
