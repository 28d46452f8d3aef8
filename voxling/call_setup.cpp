// Status texts of the call set-up.
#include "voxling/call_setup.h"

#include <array>
#include <string_view>

#include "voxling/printf_text.h"
#include "voxling/texts.h"

namespace voxling {
namespace {

// Maps call set-up states to their fixed status texts and builds the richer status line for the
// waiting, alerted and idle cases. The array's order must follow the CallState values 0 to 12,
// since StateText indexes it by the raw state.
constexpr std::array<std::string_view, 13> kStateTexts = {
    kStateIdle,          kStateIncomingCall, kStateIncomingAccepted, kStateIncomingDone,
    kStateWaitingRemote, kStatePartyAlerted, kStateCallAccepted,     kStateCallAborted,
    kStateCallRefused,   kStateNoCodecLocal, kStateNoCodecRemote,    kStateRemoteBusy,
    kStateUnableToAccept};

}  // namespace

std::string StateText(int state) {
    // A negative or too-large state, such as 13, gives kStateInvalid instead of reading past the
    // array.
    if (state < 0 || state >= static_cast<int>(kStateTexts.size()))
        return std::string(kStateInvalid);
    return std::string(kStateTexts[static_cast<size_t>(state)]);
}

std::string StatusLine(const StatusFacts& facts) {
    switch (facts.state) {
        case static_cast<int>(CallState::kWaitingRemote):
            return PrintfText(kStatusWaitingFor, facts.peer.Dotted().c_str(),
                              static_cast<int>(facts.peer.port));
        case static_cast<int>(CallState::kPartyAlerted):
            return PrintfText(kStatusAlerted, facts.peer_identity.c_str());
        case static_cast<int>(CallState::kIdle):
            if (facts.has_party) {
                std::string line = PrintfText(kStatusParty, facts.first_name.c_str(),
                                              facts.first_address.Dotted().c_str());
                // A delay of 0 or less adds nothing, leaving just the party and its address.
                if (facts.first_delay_ms > 0)
                    line += PrintfText(kStatusDelay, facts.first_delay_ms);
                return line;
            }
            break;
        default:
            break;
    }
    // Idle with no party, and every other state, fall back to the fixed text.
    return StateText(facts.state);
}

}  // namespace voxling
