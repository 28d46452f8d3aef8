// Serving the directory's datagrams.
#include "voxserver/directory_server.h"

#include "common/udp_send_to.h"
#include "voxling/datagram.h"
#include "voxserver/texts.h"

namespace voxserver {
namespace {

constexpr uint64_t kExpirySpacingMs = 10000;
constexpr uint64_t kSaveSpacingMs = 1000;
constexpr uint8_t kNotFound = 1;

std::string Endpoint(const voxling::PeerAddress& address) {
    return address.Dotted() + ":" + std::to_string(address.port);
}

}  // namespace

DirectoryServer::DirectoryServer(const DirectoryConfig& config, Accounts& accounts,
                                 const PasswordHasher& hasher, ServerLog& log, Clock& clock)
    : config_(config),
      accounts_(accounts),
      registry_(accounts, hasher, config.limits),
      limiter_(config.rate_per_second, config.burst),
      log_(log),
      clock_(clock) {}

bool DirectoryServer::Open(uint16_t port) {
    return socket_.Open() && socket_.Bind(port);
}

size_t DirectoryServer::ServeWaiting(size_t max) {
    size_t read = 0;
    while (read < max) {
        const std::optional<ReceivedDatagram> datagram =
            ReceiveDatagram(socket_, voxling::kDatagramSize);
        if (!datagram)
            break;
        ++read;
        if (const std::optional<std::string> reply = Answer(*datagram))
            SendDatagramTo(socket_, datagram->source_address, datagram->source_port, *reply);
    }
    return read;
}

std::optional<std::string> DirectoryServer::Answer(const ReceivedDatagram& datagram) {
    const std::optional<voxling::PeerAddress> source =
        voxling::PeerAddress::FromDotted(datagram.source_address, datagram.source_port);
    if (!source || datagram.bytes.empty())
        return std::nullopt;
    const auto kind = static_cast<uint8_t>(datagram.bytes[0]);
    if (kind != static_cast<uint8_t>(voxling::Kind::kRegister) &&
        kind != static_cast<uint8_t>(voxling::Kind::kLookup))
        return std::nullopt;
    switch (limiter_.Take(source->ip, clock_.NowMs())) {
        case RateLimiter::Verdict::kAllowed:
            break;
        case RateLimiter::Verdict::kDroppedFirst:
            log_.Line(std::string(kLogRateLimited) + source->Dotted());
            return std::nullopt;
        case RateLimiter::Verdict::kDropped:
            return std::nullopt;
    }
    if (kind == static_cast<uint8_t>(voxling::Kind::kRegister))
        return AnswerRegister(datagram, *source);
    return AnswerLookup(datagram, *source);
}

std::string DirectoryServer::AnswerRegister(const ReceivedDatagram& datagram,
                                            const voxling::PeerAddress& source) {
    // Read without cutting to the protocol's fields, so that a name over our limit is refused
    // instead of being registered cut short.
    const std::optional<voxling::RegisterDatagram> request =
        voxling::ParseRegister(datagram.bytes, voxling::kDatagramSize);
    RegisterOutcome outcome;
    if (request)
        outcome = registry_.Register(*request, source, clock_.NowMs());
    const std::string who = (request ? LogQuoted(request->identity) : std::string("-")) +
                            std::string(kLogFrom) + Endpoint(source);
    switch (outcome.result) {
        case RegisterResult::kRegistered:
            log_.Line(std::string(outcome.claimed ? kLogClaimed : kLogRegistered) + who +
                      std::string(kLogLocal) +
                      Endpoint(voxling::PeerAddress{request->local_ip, request->port}));
            break;
        case RegisterResult::kSyntaxError:
            log_.Line(std::string(kLogRefusedSyntax) + who);
            break;
        case RegisterResult::kAuthorizationFailed:
            log_.Line(std::string(kLogRefusedPassword) + who);
            break;
        case RegisterResult::kTooManyUsers:
            log_.Line(std::string(kLogRefusedFull) + who);
            break;
    }
    return voxling::BuildRegisterReply(static_cast<int8_t>(outcome.result));
}

std::string DirectoryServer::AnswerLookup(const ReceivedDatagram& datagram,
                                          const voxling::PeerAddress& source) {
    // The reply names what was asked, byte for byte: the asker matches it exactly.
    const std::string name = voxling::ParseLookup(datagram.bytes);
    std::optional<voxling::PeerAddress> found;
    if (!name.empty() && name.size() <= config_.limits.max_name)
        found = registry_.Lookup(name, source.ip, clock_.NowMs());
    if (!found)
        return voxling::BuildLookupNotFound(kNotFound, name);
    return voxling::BuildLookupFound(*found, name);
}

void DirectoryServer::Tick() {
    const uint64_t now = clock_.NowMs();
    if (now - last_expiry_ms_ >= kExpirySpacingMs) {
        registry_.Expire(now);
        last_expiry_ms_ = now;
    }
    if (accounts_.changed() && now - last_save_ms_ >= kSaveSpacingMs) {
        last_save_ms_ = now;
        Flush();
    }
}

bool DirectoryServer::Flush() {
    if (!accounts_.changed())
        return true;
    const bool saved = accounts_.Save(config_.accounts_path);
    // Said once when writing starts failing, not every second until it works again.
    if (!saved && !save_failing_)
        log_.Line(std::string(kLogSaveFailed) + config_.accounts_path);
    save_failing_ = !saved;
    return saved;
}

}  // namespace voxserver
