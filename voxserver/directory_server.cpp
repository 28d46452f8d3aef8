// Serving the directory's datagrams.
#include "voxserver/directory_server.h"

#include "common/udp_send_to.h"
#include "voxling/datagram.h"
#include "voxserver/texts.h"

namespace voxserver {
namespace {

// Tick expires registrations at most once per this many milliseconds, and saves the accounts at
// most once per kSaveSpacingMs.
constexpr uint64_t kExpirySpacingMs = 10000;
constexpr uint64_t kSaveSpacingMs = 1000;
constexpr uint8_t kNotFound = 1;
// A stored registration: 4 bytes of source IP, 4 bytes of the local IP the client stated, then the
// port high byte first.
constexpr size_t kRegistrationBytes = 10;
// A password check may find the account changed meanwhile (another claim won): this many
// rounds settle any such race.
constexpr int kSlowRounds = 3;

std::string Endpoint(const voxling::PeerAddress& address) {
    return address.Dotted() + ":" + std::to_string(address.port);
}

// Builds the value ReadRegistration expects: port 11676 becomes the bytes 0x2D 0x9C.
std::string RegistrationBytes(const voxling::PeerAddress& source,
                              const std::array<uint8_t, 4>& local_ip, uint16_t port) {
    std::string out(source.ip.begin(), source.ip.end());
    out.append(local_ip.begin(), local_ip.end());
    out.push_back(static_cast<char>(port >> 8));
    out.push_back(static_cast<char>(port & 0xFF));
    return out;
}

// Where a stored registration can be reached for `asker`; nothing for a damaged value.
std::optional<voxling::PeerAddress> ReadRegistration(const std::string& bytes,
                                                     const std::array<uint8_t, 4>& asker) {
    // Any other length counts as damaged and answers as not found. The two addresses and the
    // asker's IP go to ReachableAddress, which decides what is given out.
    if (bytes.size() != kRegistrationBytes)
        return std::nullopt;
    std::array<uint8_t, 4> source{};
    std::array<uint8_t, 4> local{};
    for (size_t i = 0; i < 4; ++i) {
        source[i] = static_cast<uint8_t>(bytes[i]);
        local[i] = static_cast<uint8_t>(bytes[4 + i]);
    }
    const auto port = static_cast<uint16_t>((static_cast<uint8_t>(bytes[8]) << 8) |
                                            static_cast<uint8_t>(bytes[9]));
    return ReachableAddress(source, local, port, asker);
}

// Both replies carry the asked name back; the not-found one carries kNotFound as its code.
std::string LookupReply(const std::optional<voxling::PeerAddress>& found,
                        const std::string& name) {
    if (!found)
        return voxling::BuildLookupNotFound(kNotFound, name);
    return voxling::BuildLookupFound(*found, name);
}

}  // namespace

// The claim limiter's burst is claims_per_second but at least 1, so a zero rate still builds a
// usable limiter, and Defer skips it then. A store is used only when config.store is set and
// parses.
DirectoryServer::DirectoryServer(const DirectoryConfig& config, Accounts& accounts,
                                 const PasswordHasher& hasher, ServerLog& log, Clock& clock)
    : config_(config),
      hasher_(hasher),
      log_(log),
      clock_(clock),
      accounts_(accounts),
      registry_(accounts, hasher, config.limits, config.claim_workers > 0),
      limiter_(config.rate_per_second, config.burst),
      claim_limiter_(config.claims_per_second, std::max<uint32_t>(config.claims_per_second, 1)),
      store_(config.store.empty() ? std::nullopt : ParseStoreUrl(config.store)) {
    // With a store the pool always has a worker, and pool_links_ gets exactly one link per worker,
    // which FinishInStore counts on to find one free.
    if (store_) {
        // A claim through the store always goes through the pool, which owns the links it
        // claims with.
        config_.claim_workers = std::max<size_t>(config_.claim_workers, 1);
        health_ = std::make_unique<StoreHealth>(log_, config_.store);
        for (size_t i = 0; i < config_.claim_workers; ++i)
            pool_links_.push_back(std::make_unique<StoreLink>(*store_, *health_, config_.store_wait));
    }
    // Without a pool, every deferred check is refused as queue full.
    if (config_.claim_workers > 0)
        pool_ = std::make_unique<ClaimPool>(config_.claim_workers, config_.claim_queue);
}

DirectoryServer::~DirectoryServer() {
    // Resetting first joins the pool's threads here, so running jobs finish while the sockets,
    // registry and links they use still exist.
    pool_.reset();
}

// Opens max(threads, 1) sockets. The first binds `port`; the rest bind the port it actually got,
// and port sharing is asked for only when there is more than one. Any failure drops every socket
// and returns false. With a store, each socket gets the reader link of the same index, which
// AnswerFromStore uses.
bool DirectoryServer::Open(uint16_t port) {
    const size_t count = std::max<size_t>(config_.threads, 1);
    sockets_.clear();
    reader_links_.clear();
    for (size_t i = 0; i < count; ++i) {
        net::UdpSocket socket;
        if (!socket.Open() || (count > 1 && !socket.ShareBoundPort()) ||
            !socket.Bind(i == 0 ? port : sockets_[0].BoundPort())) {
            sockets_.clear();
            return false;
        }
        sockets_.push_back(std::move(socket));
        if (store_)
            reader_links_.push_back(std::make_unique<StoreLink>(*store_, *health_, config_.store_wait));
    }
    return true;
}

void DirectoryServer::ConnectStore() {
    // Get is called on each reader link with its result unused, so a connection is attempted
    // before any datagram needs the store.
    for (const std::unique_ptr<StoreLink>& link : reader_links_)
        link->Get(clock_.NowMs());
}

// Reads at most `max` datagrams, stopping at the first receive that yields none, answers them as
// one batch, then sends the replies in arrival order on the same socket. A request left without a
// reply gets none here; deferred ones are answered later from the pool. Returns the number read,
// ignored ones included.
size_t DirectoryServer::ServeWaitingOn(size_t socket, size_t max) {
    std::vector<Request> batch;
    while (batch.size() < max) {
        std::optional<ReceivedDatagram> datagram =
            ReceiveDatagram(sockets_[socket], voxling::kDatagramSize);
        if (!datagram)
            break;
        batch.emplace_back();
        batch.back().datagram = std::move(*datagram);
    }
    if (batch.empty())
        return 0;
    AnswerBatch(socket, batch);
    for (const Request& request : batch) {
        if (request.reply)
            Send(socket, request, *request.reply);
    }
    return batch.size();
}

// Answers one datagram as if it came on socket 0 and returns the reply instead of sending it; a
// deferred registration still has its later reply sent on socket 0.
std::optional<std::string> DirectoryServer::Answer(const ReceivedDatagram& datagram) {
    std::vector<Request> batch(1);
    batch[0].datagram = datagram;
    AnswerBatch(0, batch);
    return batch[0].reply;
}

// A bad source address, an empty datagram or an unknown first byte returns with no source or reply
// set, before the rate limiter, so such datagrams cost no tokens. A limited source is logged only
// on the kDroppedFirst verdict, so a flood gives one line. Look-ups with an empty or over-long
// name, and registrations that fail to parse or exceed the name or password limits, get their
// reply here and are skipped by the answering step.
void DirectoryServer::Classify(Request& request, uint64_t now_ms) {
    const ReceivedDatagram& datagram = request.datagram;
    const std::optional<voxling::PeerAddress> source =
        voxling::PeerAddress::FromDotted(datagram.source_address, datagram.source_port);
    if (!source || datagram.bytes.empty())
        return;
    const auto kind = static_cast<uint8_t>(datagram.bytes[0]);
    if (kind != static_cast<uint8_t>(voxling::Kind::kRegister) &&
        kind != static_cast<uint8_t>(voxling::Kind::kLookup))
        return;
    RateLimiter::Verdict verdict = RateLimiter::Verdict::kAllowed;
    if (config_.rate_per_second != 0) {
        std::lock_guard<std::mutex> lock(limiter_mutex_);
        verdict = limiter_.Take(source->ip, now_ms);
    }
    if (verdict == RateLimiter::Verdict::kDroppedFirst)
        log_.Line(std::string(kLogRateLimited) + source->Dotted());
    if (verdict != RateLimiter::Verdict::kAllowed)
        return;
    request.source = *source;
    if (kind == static_cast<uint8_t>(voxling::Kind::kLookup)) {
        request.kind = Request::Kind::kLookup;
        // The reply names what was asked, byte for byte: the asker matches it exactly.
        request.name = voxling::ParseLookup(datagram.bytes);
        if (request.name.empty() || request.name.size() > config_.limits.max_name)
            request.reply = LookupReply(std::nullopt, request.name);
        return;
    }
    request.kind = Request::Kind::kRegister;
    // Read without cutting to the protocol's fields, so that a name over our limit is refused
    // instead of being registered cut short.
    std::optional<voxling::RegisterDatagram> parsed =
        voxling::ParseRegister(datagram.bytes, voxling::kDatagramSize);
    request.parsed = parsed.has_value();
    if (parsed)
        request.registration = std::move(*parsed);
    if (!parsed || request.registration.identity.empty() ||
        request.registration.identity.size() > config_.limits.max_name ||
        request.registration.password.size() > config_.limits.max_password) {
        LogResult(request, RegisterResult::kSyntaxError, false);
        request.reply =
            voxling::BuildRegisterReply(static_cast<int8_t>(RegisterResult::kSyntaxError));
    }
}

void DirectoryServer::AnswerBatch(size_t socket, std::vector<Request>& batch) {
    // One clock reading serves the whole batch. Every request is classified before any is
    // answered, so the store path can send all its questions in one round trip.
    const uint64_t now = clock_.NowMs();
    for (Request& request : batch)
        Classify(request, now);
    if (!config_.store.empty())
        AnswerFromStore(socket, batch, now);
    else
        AnswerFromMemory(socket, batch, now);
}

void DirectoryServer::AnswerFromMemory(size_t socket, std::vector<Request>& batch,
                                       uint64_t now_ms) {
    // Requests already answered or ignored are skipped. Look-ups share the lock; registrations
    // take it exclusively. A registration the registry cannot settle without Argon2id goes to
    // Defer and gets no reply in this batch.
    for (Request& request : batch) {
        if (request.reply || request.kind == Request::Kind::kIgnored)
            continue;
        if (request.kind == Request::Kind::kLookup) {
            std::shared_lock<std::shared_mutex> lock(store_mutex_);
            request.reply =
                LookupReply(registry_.Lookup(request.name, request.source.ip, now_ms), request.name);
            continue;
        }
        RegisterOutcome outcome;
        {
            std::lock_guard<std::shared_mutex> lock(store_mutex_);
            outcome = registry_.Register(request.registration, request.source, now_ms);
        }
        if (outcome.slow.kind != SlowCheck::Kind::kNone) {
            Defer(socket, request, outcome.slow, now_ms);
            continue;
        }
        LogResult(request, outcome.result, outcome.claimed);
        request.reply = voxling::BuildRegisterReply(static_cast<int8_t>(outcome.result));
    }
}

void DirectoryServer::Defer(size_t socket, Request& request, const SlowCheck& check,
                            uint64_t now_ms) {
    // Only hashing for a new claim is limited here, and the claim limiter is asked with the same
    // key every time, so all sources draw from one bucket. A limited request, or one with no pool
    // or a full queue, is refused with a reply at once; otherwise the job answers later.
    if (check.kind == SlowCheck::Kind::kHash && config_.claims_per_second != 0) {
        std::lock_guard<std::mutex> lock(limiter_mutex_);
        if (claim_limiter_.Take({0, 0, 0, 0}, now_ms) != RateLimiter::Verdict::kAllowed) {
            Refuse(request, kLogRefusedClaimRate);
            return;
        }
    }
    // The job keeps its own copy: the batch is gone when it runs. Its time is the arrival's, so
    // that the pool never reads the clock.
    ClaimPool::Job job = [this, socket, copy = request, check, now_ms] {
        if (store_)
            FinishInStore(socket, copy, check);
        else
            FinishInMemory(socket, copy, check, now_ms);
    };
    if (!pool_ || !pool_->Submit(std::move(job)))
        Refuse(request, kLogRefusedQueueFull);
}

void DirectoryServer::FinishInMemory(size_t socket, const Request& request, SlowCheck check,
                                     uint64_t now_ms) {
    // Each round runs the slow check outside the lock, then hands its result to Register under the
    // exclusive lock. If the account changed meanwhile, Register asks for another check and the
    // loop repeats; when kSlowRounds rounds all end that way, the request gets no reply.
    for (int round = 0; round < kSlowRounds; ++round) {
        const SlowResult done = RunSlowCheck(hasher_, check, request.registration.password);
        RegisterOutcome outcome;
        {
            std::lock_guard<std::shared_mutex> lock(store_mutex_);
            outcome = registry_.Register(request.registration, request.source, now_ms, &done);
        }
        if (outcome.slow.kind == SlowCheck::Kind::kNone) {
            Settle(socket, request, outcome.result, outcome.claimed);
            return;
        }
        check = outcome.slow;
    }
}

void DirectoryServer::AnswerFromStore(size_t socket, std::vector<Request>& batch,
                                      uint64_t now_ms) {
    if (!store_)
        return;  // an address that does not parse never reaches here: options refuse it
    StoreLink& link = *reader_links_[socket];
    RedisConnection* connection = link.Get(now_ms);
    if (!connection)
        return;
    // One round trip for every look-up and every password hash the batch needs.
    std::vector<std::vector<std::string>> commands;
    std::vector<Request*> asking;
    for (Request& request : batch) {
        if (request.reply || request.kind == Request::Kind::kIgnored)
            continue;
        if (request.kind == Request::Kind::kLookup)
            commands.push_back({"GET", std::string(kRegistrationPrefix) + request.name});
        else
            commands.push_back(
                {"HGET", std::string(kAccountsKey), request.registration.identity});
        asking.push_back(&request);
    }
    if (commands.empty())
        return;
    const std::optional<std::vector<RedisReply>> replies = link.Run(now_ms, commands);
    if (!replies)
        return;
    // Replies match requests by index. A registration whose name has no stored hash becomes a
    // claim in the pool. Otherwise the password's tag is checked against the tags cached for that
    // exact stored hash: a known rejection fails at once, a known match queues a renewal script,
    // and anything unknown is verified by Argon2id in the pool.
    std::vector<std::vector<std::string>> renewals;
    std::vector<Request*> renewing;
    for (size_t i = 0; i < asking.size(); ++i) {
        Request& request = *asking[i];
        const RedisReply& reply = (*replies)[i];
        if (reply.type == RedisReply::Type::kError)
            continue;  // the store refused: no answer rather than a wrong one
        if (request.kind == Request::Kind::kLookup) {
            request.reply =
                LookupReply(reply.type == RedisReply::Type::kText
                                ? ReadRegistration(reply.text, request.source.ip)
                                : std::nullopt,
                            request.name);
            continue;
        }
        if (reply.type != RedisReply::Type::kText) {
            Defer(socket, request, SlowCheck{SlowCheck::Kind::kHash, {}}, now_ms);
            continue;
        }
        const std::string& name = request.registration.identity;
        const PasswordTag tag = hasher_.Tag(name, request.registration.password);
        std::optional<bool> decided;
        {
            std::lock_guard<std::mutex> lock(tags_mutex_);
            const auto known = tags_.find(name);
            if (known != tags_.end() && known->second.hash == reply.text)
                decided = TagsDecide(known->second, tag);
        }
        if (!decided) {
            Defer(socket, request, SlowCheck{SlowCheck::Kind::kVerify, reply.text}, now_ms);
        } else if (!*decided) {
            LogResult(request, RegisterResult::kAuthorizationFailed, false);
            request.reply =
                voxling::BuildRegisterReply(static_cast<int8_t>(RegisterResult::kAuthorizationFailed));
        } else {
            renewals.push_back(ScriptCommand(connection->script(), CallFor(request, reply.text, false)));
            renewing.push_back(&request);
        }
    }
    if (renewals.empty())
        return;
    // All renewals share one more round trip. Registered and full are answered; a failed script
    // marks the link failed and leaves this and every later renewal in the batch unanswered.
    const std::optional<std::vector<RedisReply>> renewed = link.RunWrites(now_ms, renewals);
    if (!renewed)
        return;
    for (size_t i = 0; i < renewing.size(); ++i) {
        Request& request = *renewing[i];
        const ScriptAnswer answer = ReadScriptAnswer((*renewed)[i]);
        if (answer.kind == ScriptAnswer::Kind::kRegistered ||
            answer.kind == ScriptAnswer::Kind::kFull) {
            const RegisterResult result = answer.kind == ScriptAnswer::Kind::kRegistered
                                              ? RegisterResult::kRegistered
                                              : RegisterResult::kTooManyUsers;
            LogResult(request, result, false);
            request.reply = voxling::BuildRegisterReply(static_cast<int8_t>(result));
        } else if (answer.kind == ScriptAnswer::Kind::kFailed) {
            link.Failed(now_ms);  // a store that lost the script (a fail-over) is reloaded
            return;
        }
        // A hash changed meanwhile: no answer; the next renewal checks the new one.
    }
}

// Builds the script's arguments: the registration value from the packet's source IP and the
// client's stated local IP and port, the configured lifetime and limits, and `claim`, which
// separates claiming a name from renewing it.
ScriptCall DirectoryServer::CallFor(const Request& request, std::string hash, bool claim) const {
    ScriptCall call;
    call.name = request.registration.identity;
    call.hash = std::move(hash);
    call.claim = claim;
    call.registration = RegistrationBytes(request.source, request.registration.local_ip,
                                          request.registration.port);
    call.lifetime_ms = config_.limits.lifetime_ms;
    call.max_users = config_.limits.max_users;
    call.max_accounts = config_.limits.max_accounts;
    return call;
}

// Reads the clock itself, as it runs on a pool thread. Gives nothing when the link has no
// connection, when the write fails, or when the script answers failed, in which case the link is
// marked failed first.
std::optional<ScriptAnswer> DirectoryServer::RunScript(StoreLink& link, const ScriptCall& call) {
    const uint64_t now = clock_.NowMs();
    RedisConnection* connection = link.Get(now);
    if (!connection)
        return std::nullopt;
    const std::optional<std::vector<RedisReply>> replies =
        link.RunWrites(now, {ScriptCommand(connection->script(), call)});
    if (!replies)
        return std::nullopt;
    const ScriptAnswer answer =
        replies ? ReadScriptAnswer((*replies)[0]) : ScriptAnswer{};
    if (answer.kind == ScriptAnswer::Kind::kFailed) {
        link.Failed(now);
        return std::nullopt;
    }
    return answer;
}

// tags_ caches, per name, which password tags matched or failed against one stored hash. A
// different hash resets both tags, so a result for an old hash never decides against a new one.
void DirectoryServer::Remember(const std::string& name, const std::string& hash,
                               const PasswordTag& tag, bool matched) {
    std::lock_guard<std::mutex> lock(tags_mutex_);
    Account& account = tags_[name];
    if (account.hash != hash)
        account = Account{hash, std::nullopt, std::nullopt};
    (matched ? account.verified : account.rejected) = tag;
}

void DirectoryServer::FinishInStore(size_t socket, const Request& request,
                                    const SlowCheck& check) {
    // Borrows one link from pool_links_, which holds one per worker, and puts it back before
    // answering.
    std::unique_ptr<StoreLink> link;
    {
        std::lock_guard<std::mutex> lock(pool_links_mutex_);
        if (pool_links_.empty())
            return;  // cannot happen: one link per pool thread
        link = std::move(pool_links_.back());
        pool_links_.pop_back();
    }
    const std::string& name = request.registration.identity;
    const std::string& password = request.registration.password;
    const PasswordTag tag = hasher_.Tag(name, password);
    SlowResult done = RunSlowCheck(hasher_, check, password);
    std::optional<RegisterResult> result;
    bool claimed = false;
    // Each round: an empty hash from hashing answers full; a verify result is cached, and a
    // mismatch fails at once; otherwise the script claims after hashing or renews after a match. A
    // claim elsewhere or a changed hash reruns the check against what the store now holds, or
    // hashes afresh when it holds nothing. No answer from the store, or rounds running out, sends
    // no reply.
    for (int round = 0; round < kSlowRounds && !result; ++round) {
        if (done.kind == SlowCheck::Kind::kHash && done.hash.empty()) {
            result = RegisterResult::kTooManyUsers;  // out of memory for Argon2id
            break;
        }
        if (done.kind == SlowCheck::Kind::kVerify) {
            Remember(name, done.hash, tag, done.matched);
            if (!done.matched) {
                result = RegisterResult::kAuthorizationFailed;
                break;
            }
        }
        const bool claim = done.kind == SlowCheck::Kind::kHash;
        const std::optional<ScriptAnswer> answer = RunScript(*link, CallFor(request, done.hash, claim));
        if (!answer)
            break;  // the store is away: nothing was accepted, nothing is answered
        switch (answer->kind) {
            case ScriptAnswer::Kind::kRegistered:
                if (claim)
                    Remember(name, done.hash, tag, true);
                result = RegisterResult::kRegistered;
                claimed = claim;
                break;
            case ScriptAnswer::Kind::kFull:
                result = RegisterResult::kTooManyUsers;
                break;
            case ScriptAnswer::Kind::kClaimedElsewhere:
            case ScriptAnswer::Kind::kHashChanged:
                // Another front end claimed the name first (or it was freed): check the
                // password against what the store holds now.
                if (answer->hash.empty())
                    done = RunSlowCheck(hasher_, SlowCheck{SlowCheck::Kind::kHash, {}}, password);
                else
                    done = RunSlowCheck(hasher_, SlowCheck{SlowCheck::Kind::kVerify, answer->hash},
                                        password);
                break;
            case ScriptAnswer::Kind::kFailed:
                break;
        }
    }
    {
        std::lock_guard<std::mutex> lock(pool_links_mutex_);
        pool_links_.push_back(std::move(link));
    }
    if (result)
        Settle(socket, request, *result, claimed);
}

// Logs and sends from whichever thread finishes the request, on the socket it arrived on.
void DirectoryServer::Settle(size_t socket, const Request& request, RegisterResult result,
                             bool claimed) {
    LogResult(request, result, claimed);
    Send(socket, request, voxling::BuildRegisterReply(static_cast<int8_t>(result)));
}

// An unparsed request is logged with "-" for its name. A registration's line tells a claim from a
// renewal and ends with the local endpoint the client stated.
void DirectoryServer::LogResult(const Request& request, RegisterResult result, bool claimed) {
    const std::string who =
        (request.parsed ? LogQuoted(request.registration.identity) : std::string("-")) +
        std::string(kLogFrom) + Endpoint(request.source);
    switch (result) {
        case RegisterResult::kRegistered:
            log_.Line(std::string(claimed ? kLogClaimed : kLogRegistered) + who +
                      std::string(kLogLocal) +
                      Endpoint(voxling::PeerAddress{request.registration.local_ip,
                                                    request.registration.port}));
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
}

// The client receives the full-server code; only the log line gives the actual reason.
void DirectoryServer::Refuse(Request& request, std::string_view why) {
    log_.Line(std::string(why) + LogQuoted(request.registration.identity) +
              std::string(kLogFrom) + Endpoint(request.source));
    request.reply =
        voxling::BuildRegisterReply(static_cast<int8_t>(RegisterResult::kTooManyUsers));
}

void DirectoryServer::Send(size_t socket, const Request& request, const std::string& reply) {
    SendDatagramTo(sockets_[socket], request.datagram.source_address,
                   request.datagram.source_port, reply);
}

void DirectoryServer::Tick() {
    // With a store, Tick does nothing. Expiry takes the exclusive lock at most every 10 s; the
    // changed flag is read under the shared lock, and a save is started at most once a second.
    if (store_)
        return;  // the store forgets expired registrations by itself
    const uint64_t now = clock_.NowMs();
    if (now - last_expiry_ms_ >= kExpirySpacingMs) {
        std::lock_guard<std::shared_mutex> lock(store_mutex_);
        registry_.Expire(now);
        last_expiry_ms_ = now;
    }
    bool changed = false;
    {
        std::shared_lock<std::shared_mutex> lock(store_mutex_);
        changed = accounts_.changed();
    }
    if (changed && now - last_save_ms_ >= kSaveSpacingMs) {
        last_save_ms_ = now;
        Flush();
    }
}

bool DirectoryServer::Flush() {
    // Clearing `changed` before the write means a change made during the write marks it again and
    // is saved next time. A failed write sets it back so that Tick retries.
    if (store_)
        return true;
    std::string text;
    {
        // The text is taken under the lock, written without it: a slow disk delays no answer.
        std::lock_guard<std::shared_mutex> lock(store_mutex_);
        if (!accounts_.changed())
            return true;
        text = accounts_.Text();
        accounts_.set_changed(false);
    }
    const bool saved = Accounts::SaveText(config_.accounts_path, text);
    if (!saved) {
        std::lock_guard<std::shared_mutex> lock(store_mutex_);
        accounts_.set_changed(true);
    }
    // Said once when writing starts failing, not every second until it works again.
    if (!saved && !save_failing_)
        log_.Line(std::string(kLogSaveFailed) + config_.accounts_path);
    save_failing_ = !saved;
    return saved;
}

}  // namespace voxserver
