// The party table's operations, each under the table's lock.
#include "voxling/party_table.h"

#include <algorithm>

namespace voxling {

// Linear search in table order that takes no lock, so the caller must already hold mutex_. The
// pointer it returns stays valid only while the lock is held and until parties_ next grows or
// shrinks, because the vector may move or destroy its elements.
PartyTable::Party* PartyTable::FindLocked(const PeerAddress& address) {
    for (Party& party : parties_)
        if (party.info.address == address)
            return &party;
    return nullptr;
}

// The same search for the const readers, under the same rule that the caller holds mutex_.
const PartyTable::Party* PartyTable::FindLocked(const PeerAddress& address) const {
    for (const Party& party : parties_)
        if (party.info.address == address)
            return &party;
    return nullptr;
}

bool PartyTable::Add(const PeerAddress& address, const std::string& name, bool active) {
    std::lock_guard lock(mutex_);
    // Both refusals return before a sink is made, so a refused Add leaves no trace. A full table
    // of 100 is refused even for an address it already holds.
    if (parties_.size() >= kPartyLimit || FindLocked(address))
        return false;
    Party party;
    party.info.address = address;
    party.info.name = name;
    party.info.active = active;
    // The sink is made under the lock. Without a factory the party has no sink, and WithSink,
    // ForEachSink and FirstDelayMs all skip a null sink.
    party.sink = make_sink_ ? make_sink_() : nullptr;
    // Moved in because Party owns its sink through a unique_ptr and cannot be copied.
    parties_.push_back(std::move(party));
    return true;
}

bool PartyTable::Contains(const PeerAddress& address) const {
    std::lock_guard lock(mutex_);
    return FindLocked(address) != nullptr;
}

std::optional<PartyInfo> PartyTable::Find(const PeerAddress& address) const {
    std::lock_guard lock(mutex_);
    // Only a copy of the record leaves the lock, so the caller may keep it while the table
    // changes.
    if (const Party* party = FindLocked(address))
        return party->info;
    return std::nullopt;
}

// The index counts in insertion order, which Remove and the erase_if sweeps keep for the parties
// that remain.
std::optional<PartyInfo> PartyTable::At(size_t index) const {
    std::lock_guard lock(mutex_);
    if (index >= parties_.size())
        return std::nullopt;
    return parties_[index].info;
}

size_t PartyTable::Count() const {
    std::lock_guard lock(mutex_);
    return parties_.size();
}

size_t PartyTable::ActiveCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(parties_.begin(), parties_.end(),
                                             [](const Party& p) { return p.info.active; }));
}

bool PartyTable::FirstIsActive() const {
    std::lock_guard lock(mutex_);
    // An empty table gives false rather than reading front().
    return !parties_.empty() && parties_.front().info.active;
}

std::vector<PartyInfo> PartyTable::Snapshot() const {
    std::lock_guard lock(mutex_);
    std::vector<PartyInfo> out;
    for (const Party& party : parties_)
        out.push_back(party.info);
    return out;
}

std::vector<PeerAddress> PartyTable::ActiveAddresses() const {
    std::lock_guard lock(mutex_);
    std::vector<PeerAddress> out;
    for (const Party& party : parties_)
        if (party.info.active)
            out.push_back(party.info.address);
    return out;
}

// The change runs while the lock is held. It must not call back into this table, because
// std::mutex is not recursive and a second lock would deadlock.
bool PartyTable::Update(const PeerAddress& address, const std::function<void(PartyInfo&)>& change) {
    std::lock_guard lock(mutex_);
    Party* party = FindLocked(address);
    if (party)
        change(party->info);
    return party != nullptr;
}

bool PartyTable::MarkActive(const PeerAddress& address) {
    return Update(address, [](PartyInfo& p) { p.active = true; });
}

bool PartyTable::SetDeadline(const PeerAddress& address, int64_t deadline) {
    return Update(address, [&](PartyInfo& p) { p.deadline = deadline; });
}

// A deadline of 0 marks an unwatched party, which this leaves unwatched. The result is true for
// any known party, even when its deadline did not move.
bool PartyTable::ExtendIfWatched(const PeerAddress& address, int64_t deadline) {
    return Update(address, [&](PartyInfo& p) {
        if (p.deadline != 0)
            p.deadline = deadline;
    });
}

bool PartyTable::SetLastChatSequence(const PeerAddress& address, int64_t sequence) {
    return Update(address, [&](PartyInfo& p) { p.last_chat_sequence = sequence; });
}

bool PartyTable::Remove(const PeerAddress& address) {
    std::lock_guard lock(mutex_);
    const auto it = std::find_if(parties_.begin(), parties_.end(),
                                 [&](const Party& p) { return p.info.address == address; });
    if (it == parties_.end())
        return false;
    // Erasing destroys the party's sink under the lock, so no WithSink or ForEachSink call can be
    // using it at that moment.
    parties_.erase(it);  // keeps the order of the others
    return true;
}

void PartyTable::RemoveAll() {
    std::lock_guard lock(mutex_);
    parties_.clear();
}

std::vector<PartyInfo> PartyTable::RemoveInactive() {
    std::lock_guard lock(mutex_);
    std::vector<PartyInfo> removed;
    // erase_if visits the parties in table order and keeps the survivors in order, so the copies
    // come out in table order. Their sinks are destroyed under the lock.
    std::erase_if(parties_, [&](const Party& p) {
        if (p.info.active)
            return false;
        removed.push_back(p.info);
        return true;
    });
    return removed;
}

std::vector<PartyInfo> PartyTable::RemoveExpired(int64_t now) {
    std::lock_guard lock(mutex_);
    std::vector<PartyInfo> removed;
    std::erase_if(parties_, [&](const Party& p) {
        // An unwatched party never expires, and a deadline equal to now is kept. With deadline
        // 100, now 100 keeps the party and now 101 removes it.
        if (p.info.deadline == 0 || p.info.deadline >= now)
            return false;
        removed.push_back(p.info);
        return true;
    });
    return removed;
}

// The result is true for a known party even when it has no sink and `use` never runs. `use` runs
// under the lock, so the sink cannot be destroyed while it runs.
bool PartyTable::WithSink(const PeerAddress& address, const std::function<void(VoiceSink&)>& use) {
    std::lock_guard lock(mutex_);
    Party* party = FindLocked(address);
    if (!party)
        return false;
    if (party->sink)
        use(*party->sink);
    return true;
}

// Every sink is visited in table order under one lock hold, so parties cannot be added or removed
// during the sweep.
void PartyTable::ForEachSink(const std::function<void(VoiceSink&)>& use) {
    std::lock_guard lock(mutex_);
    for (Party& party : parties_)
        if (party.sink)
            use(*party.sink);
}

int PartyTable::FirstDelayMs() const {
    std::lock_guard lock(mutex_);
    // The sink's DelayMs value is returned as it is, including any negative value it reports.
    return parties_.empty() || !parties_.front().sink ? 0 : parties_.front().sink->DelayMs();
}

}  // namespace voxling
