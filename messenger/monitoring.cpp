// The monitoring switch: the four UDP sockets opened on `P1` and `P2`, closed, and reopened on
// the default ports.
#include <string>

#include "messenger/core_helpers.h"
#include "messenger/messenger.h"
#include "messenger/texts.h"

using namespace quibbly;

using namespace messenger_core;

namespace {

constexpr int32_t kHighestPort = 65535;

}  // namespace

MonitoringChange Messenger::ToggleMonitoring() {
    if (state_.monitoring) {
        TurnMonitoringOff();
        return MonitoringChange::kTurnedOff;
    }
    return TurnMonitoringOn();
}

bool Messenger::OpenSendSocket(net::UdpSocket& socket) {
    if (socket.Open())
        return true;
    view_.ShowMessage(Text(kSendSocketFailed));
    view_.Beep(kBeepFrequency, kBeepMs);
    CloseSockets();
    return false;
}

bool Messenger::OpenListenSocket(net::UdpSocket& socket, int32_t port) {
    // A port from a damaged file or a mistyped argument is refused like a port in use.
    if (port < 0 || port > kHighestPort)
        return false;
    return socket.Open() && socket.Bind(static_cast<uint16_t>(port));
}

MonitoringChange Messenger::TurnMonitoringOn() {
    MessengerSockets& s = state_.sockets;
    state_.monitoring = true;
    view_.SetMenuCaption(MenuCommand::kMonitoring, Text(kMonitoringOnCaption));
    // An upgrade would replace the program under open sockets.
    view_.EnableMenuItem(MenuCommand::kUpgrade, false);

    // A send socket that fails is reported and the rest are still made; a listening socket
    // that fails leaves nothing to receive on. Its text is shown after the close's own status,
    // so that the reason is what the user reads.
    OpenSendSocket(s.send_socket1);
    if (!OpenListenSocket(s.listen_socket1, state_.ports.p1)) {
        CloseSockets();
        view_.ShowStatus(Text(kListenSocket1Failed));
        return MonitoringChange::kListenFailed;
    }
    OpenSendSocket(s.send_socket2);
    if (!OpenListenSocket(s.listen_socket2, state_.ports.p2)) {
        CloseSockets();
        view_.ShowStatus(Text(kListenSocket2Failed));
        return MonitoringChange::kListenFailed;
    }

    view_.ShowStatus(Text(kSocketsActiveLead) + std::to_string(s.listen_socket1.HandleNumber()) +
                     Text(kSocketsActiveOnPort) + std::to_string(s.listen_socket1.BoundPort()) +
                     Text(kSocketsActiveAnd) + std::to_string(s.listen_socket2.HandleNumber()) +
                     Text(kSocketsActiveOnPort) + std::to_string(s.listen_socket2.BoundPort()));

    if (state_.LanMode()) {
        // Turning it on again reads the local address afresh: it may have changed.
        state_.settings.lan_mode = 0;
        ToggleLanMode();
    }
    if (state_.Encryption()) {
        // Turned on again through the switch, so caption, status and pop-down follow it.
        state_.settings.encryption = 0;
        ToggleEncryption();
    }

    state_.busy_flag = false;
    return MonitoringChange::kTurnedOn;
}

void Messenger::TurnMonitoringOff() {
    state_.monitoring = false;
    // Held set until monitoring is turned on again.
    state_.busy_flag = true;
    view_.SetMenuCaption(MenuCommand::kMonitoring, Text(kMonitoringOffCaption));
    view_.EnableMenuItem(MenuCommand::kUpgrade, true);
    view_.ShowStatus(Text(kMonitoringOff));
    CloseSockets();
}

void Messenger::CloseSockets() {
    MessengerSockets& s = state_.sockets;
    state_.busy_flag = true;
    s.listen_socket1.Close();
    s.listen_socket2.Close();
    s.send_socket1.Close();
    s.send_socket2.Close();
    view_.ShowStatus(Text(kSocketsClosed));
    state_.outgoing_datagram.clear();
}

void Messenger::RestoreDefaultPorts() {
    state_.busy_flag = true;
    // Reopening is the point, so monitoring that was off ends up on as well.
    if (state_.monitoring)
        TurnMonitoringOff();
    clock_.SleepMs(kSwitchPauseMs);
    state_.ports = default_ports_;
    state_.settings.saved_p1 = default_ports_.p1;
    state_.settings.saved_p2 = default_ports_.p2;
    TurnMonitoringOn();
    clock_.SleepMs(kSwitchPauseMs);
    view_.FocusSendWindow();
    view_.ShowStatus(Text(kDefaultPortsResetLead) + std::to_string(state_.settings.saved_p1) +
                     Text(kDefaultPortsResetMiddle) + std::to_string(state_.settings.saved_p2));
    state_.busy_flag = false;
}
