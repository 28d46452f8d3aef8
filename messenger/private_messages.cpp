// This copy's key pair and private contacts, and what private datagrams mean to them.
#include "messenger/private_messages.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "common/base64.h"
#include "common/crypto.h"
#include "common/files.h"
#include "common/line_split.h"
#include "common/net.h"
#include "common/secret_protector.h"
#include "common/text.h"

using private_wire::Kind;

namespace {

// Each magic is the first line of its file, and a file whose first line differs is refused, so a
// key file is never read as a contacts file.
constexpr std::string_view kKeyFileMagic = "QBPK1";
constexpr std::string_view kContactsFileMagic = "QBPC1";
// The contacts file's second line holds this lead and the last counter sent, in decimal.
constexpr std::string_view kCounterLead = "C ";
// This is written in place of an empty key and read back as empty.
constexpr std::string_view kNoKey = "-";
constexpr std::string_view kBadSuffix = ".bad";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr char kFieldSeparator = '\t';
// A contact line has six tab-separated fields: public key, pending key, address, 1 or 0 for
// we_offered, last counter received and name field.
constexpr size_t kContactFields = 6;
// A contacts file with more lines than this after its two header lines is refused as a whole.
constexpr size_t kMostContacts = 1000;

// The chat lines, without time stamps.
constexpr std::string_view kLineLead = "*** ";
constexpr std::string_view kAtJoin = " at ";
constexpr std::string_view kOffersEnd = " offers private messages (IPFile, Private Messages)";
constexpr std::string_view kPrivateNowLead = "*** Messages with ";
constexpr std::string_view kPrivateNowMiddle = " are private now. Safety number: ";
constexpr std::string_view kUnreadableLead = "*** A private message from ";
constexpr std::string_view kUnreadableEnd = " could not be read";
constexpr std::string_view kReplayedLead = "*** An old or repeated private message from ";
constexpr std::string_view kReplayedEnd = " was dropped";
constexpr std::string_view kNewKeyEnd =
    " offers a new key: compare the safety number before you accept it";
constexpr std::string_view kStoppedEnd = " stopped private messages";
constexpr std::string_view kFileUnreadableLead = "*** The private messages file ";
constexpr std::string_view kFileUnreadableEnd =
    " could not be read: it is kept as .bad, and no contact is private";

// This file's own Text copies the view into a string.
std::string Text(std::string_view text) {
    return std::string(text);
}

std::string Who(const PrivateContact& contact) {
    return contact.name_field + Text(kAtJoin) + contact.address;
}

std::optional<uint64_t> Counter(std::string_view text) {
    // Only 1 to 20 ASCII digits are accepted, so strtoull never meets a sign or a blank. A
    // 20-digit value above the uint64 maximum reads as that maximum, as strtoull returns on
    // overflow.
    if (text.empty() || text.size() > 20 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return std::strtoull(std::string(text).c_str(), nullptr, 10);
}

// A key field: "-" or 64 hex digits.
std::optional<std::string> KeyField(std::string_view text, bool& ok) {
    // `ok` is only ever cleared, so a caller sets it true once and checks it after reading several
    // fields. "-" gives an empty key; anything else must decode to exactly an X25519 key's size,
    // or the result is empty and ok is cleared.
    if (text == kNoKey)
        return std::string();
    // Lower-case digits only: the form written, so that a file reads back exactly.
    if (std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'F'; })) {
        ok = false;
        return std::nullopt;
    }
    const auto key = BytesOfHex(text);
    if (!key || key->size() != crypto::kX25519KeySize) {
        ok = false;
        return std::nullopt;
    }
    return key;
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t end = line.find(kFieldSeparator, start);
        // Empty fields are kept: "a\t\tb" gives three fields, and a line without a tab gives one.
        fields.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return fields;
        start = end + 1;
    }
}

bool HasControls(std::string_view text) {
    // Bytes below 0x20 and DEL count as controls; bytes from 0x80 up do not, so UTF-8 text passes.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// Writes `text` in place of `path` through a temporary file and a rename.
bool WriteWhole(const std::string& path, const std::string& text) {
    // On either failure the temporary file is removed and false is returned.
    const std::string temporary = path + Text(kTemporarySuffix);
    if (!files::Write(temporary, text)) {
        files::Remove(temporary);
        return false;
    }
    if (!files::Replace(temporary, path)) {
        files::Remove(temporary);
        return false;
    }
    return true;
}

// A file that could not be read is kept beside, under its ".bad" name, never overwritten.
void SetAside(const std::string& path) {
    files::Replace(path, path + Text(kBadSuffix));
}

uint64_t SystemUtcMs() {
    using namespace std::chrono;
    // This counts milliseconds since the system clock's epoch and is the default source for
    // NextCounter. The value falls when the clock is set back.
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace

std::string PrivateUnreadableLine(std::string_view address) {
    return Text(kUnreadableLead) + std::string(address) + Text(kUnreadableEnd);
}

PrivateState PrivateContact::State() const {
    // Only public_key and we_offered decide the state: neither gives kNotPrivate, we_offered alone
    // kOffered, the key alone kOfferedToUs, and both kPrivate. A pending key changes nothing here.
    if (public_key.empty())
        return we_offered ? PrivateState::kOffered : PrivateState::kNotPrivate;
    return we_offered ? PrivateState::kPrivate : PrivateState::kOfferedToUs;
}

std::string WritePrivateContacts(const PrivateContactsFile& file) {
    std::string text = Text(kContactsFileMagic) + "\r\n";
    text += Text(kCounterLead) + std::to_string(file.last_sent_counter) + "\r\n";
    for (const PrivateContact& c : file.contacts) {
        const std::string key = c.public_key.empty() ? Text(kNoKey) : HexText(c.public_key);
        const std::string pending = c.pending_key.empty() ? Text(kNoKey) : HexText(c.pending_key);
        // Controls in the address and name become spaces, so a tab or CR LF in them cannot split
        // fields or lines. Every line ends in CR LF, which the reader requires of the whole text.
        text += key + kFieldSeparator + pending + kFieldSeparator + ControlsToSpaces(c.address) +
                kFieldSeparator + (c.we_offered ? "1" : "0") + kFieldSeparator +
                std::to_string(c.last_counter) + kFieldSeparator + ControlsToSpaces(c.name_field) +
                "\r\n";
    }
    return text;
}

std::optional<PrivateContactsFile> ReadPrivateContacts(std::string_view text) {
    // The file is taken whole or not at all: any malformed line refuses everything. A text that
    // does not end in CR LF, as a cut-off write would leave it, is refused first.
    if (!text.ends_with("\r\n"))
        return std::nullopt;
    const std::vector<std::string> lines = SplitCrLfLines(text);
    // lines.size() < 2 is tested first, so lines.size() - 2 cannot wrap.
    if (lines.size() < 2 || lines[0] != kContactsFileMagic || !lines[1].starts_with(kCounterLead) ||
        lines.size() - 2 > kMostContacts) {
        return std::nullopt;
    }
    PrivateContactsFile file;
    const auto counter = Counter(std::string_view(lines[1]).substr(kCounterLead.size()));
    if (!counter)
        return std::nullopt;
    file.last_sent_counter = *counter;
    for (size_t i = 2; i < lines.size(); ++i) {
        const std::vector<std::string_view> f = Fields(lines[i]);
        if (f.size() != kContactFields)
            return std::nullopt;
        bool ok = true;
        PrivateContact contact;
        contact.public_key = KeyField(f[0], ok).value_or("");
        contact.pending_key = KeyField(f[1], ok).value_or("");
        contact.address = std::string(f[2]);
        const auto last = Counter(f[4]);
        // The flag must be exactly 0 or 1. The address must be non-empty, at most 15 characters
        // and free of controls, and the name must be free of controls too.
        if (!ok || !last || (f[3] != "0" && f[3] != "1") || HasControls(f[2]) ||
            HasControls(f[5]) || contact.address.empty() || contact.address.size() > 15) {
            return std::nullopt;
        }
        contact.we_offered = f[3] == "1";
        contact.last_counter = *last;
        contact.name_field = std::string(f[5]);
        // The arrival is the line index, starting at 2, so the file's order becomes the arrival
        // order that DropOldestUnsolicited goes by.
        contact.arrival = i;
        // A line that holds neither side's offer is no contact at all.
        if (contact.State() == PrivateState::kNotPrivate)
            return std::nullopt;
        file.contacts.push_back(std::move(contact));
    }
    return file;
}

// An empty utc_ms falls back to the system clock, and an empty random to crypto::RandomBytes.
PrivateMessages::PrivateMessages(std::string folder, SecretProtector& protector,
                                 std::function<uint64_t()> utc_ms,
                                 std::function<std::optional<std::string>(size_t)> random)
    : folder_(std::move(folder)),
      protector_(protector),
      utc_ms_(utc_ms ? std::move(utc_ms) : SystemUtcMs),
      random_(random ? std::move(random) : crypto::RandomBytes) {}

std::vector<std::string> PrivateMessages::Load() {
    std::vector<std::string> lines;
    const std::string key_path = folder_ + Text(kPrivateKeyFile);
    const std::string contacts_path = folder_ + Text(kPrivateContactsFile);
    // Each file set aside adds one chat line to what Load returns.
    const auto unreadable = [&](std::string_view name) {
        lines.push_back(Text(kFileUnreadableLead) + Text(name) + Text(kFileUnreadableEnd));
    };
    if (files::IsFile(key_path)) {
        // An unreadable key file reads as empty text, fails the two-line test and is set aside
        // like a damaged one.
        const std::string text = files::Read(key_path).value_or("");
        const std::vector<std::string> key_lines = SplitCrLfLines(text);
        std::optional<std::string> secret;
        // The key file holds the magic line and the protected secret in Base64. The secret must
        // unprotect to an X25519 key's size and yield a public key.
        if (key_lines.size() == 2 && key_lines[0] == kKeyFileMagic) {
            if (const auto blob = Base64Decode(key_lines[1]))
                secret = protector_.Unprotect(*blob);
        }
        const auto public_key = secret && secret->size() == crypto::kX25519KeySize
                                    ? crypto::X25519PublicKey(*secret)
                                    : std::nullopt;
        if (public_key) {
            keys_ = KeyPair{*secret, *public_key};
        } else {
            // Without our secret key no contact can be private: both files are kept aside.
            SetAside(key_path);
            unreadable(kPrivateKeyFile);
            // keys_unusable_ stops OwnKeys from making a new key pair in this run and makes
            // ReceiveOffer ignore every offer.
            keys_unusable_ = true;
            if (files::IsFile(contacts_path)) {
                SetAside(contacts_path);
                unreadable(kPrivateContactsFile);
            }
            return lines;
        }
    }
    if (files::IsFile(contacts_path)) {
        const auto file = ReadPrivateContacts(files::Read(contacts_path).value_or(""));
        if (file) {
            contacts_ = file->contacts;
            last_sent_counter_ = file->last_sent_counter;
            // Loaded arrivals run from 2 to size + 1, so the next ++arrivals_ is above all of
            // them. Three contacts hold 2, 3 and 4, arrivals_ becomes 5, and the next new contact
            // gets 6.
            arrivals_ = contacts_.size() + 2;
        } else {
            SetAside(contacts_path);
            unreadable(kPrivateContactsFile);
        }
    }
    return lines;
}

const PrivateContact* PrivateMessages::ContactAt(std::string_view address) const {
    // This is a linear search by exact address, and the first match wins.
    for (const PrivateContact& contact : contacts_) {
        if (contact.address == address)
            return &contact;
    }
    return nullptr;
}

PrivateState PrivateMessages::StateAt(std::string_view address) const {
    const PrivateContact* contact = ContactAt(address);
    return contact ? contact->State() : PrivateState::kNotPrivate;
}

std::string PrivateMessages::SafetyNumberAt(std::string_view address) const {
    const PrivateContact* contact = ContactAt(address);
    if (!contact || !keys_)
        return {};
    // A pending key takes the place of the current one, so the number shown belongs to the key
    // waiting to be accepted. A contact with no key, or a copy with no own key pair, gets an empty
    // number.
    const std::string& theirs =
        contact->pending_key.empty() ? contact->public_key : contact->pending_key;
    return theirs.empty() ? std::string() : private_wire::SafetyNumber(keys_->public_key, theirs);
}

PrivateContact* PrivateMessages::FindAddress(std::string_view address) {
    // ContactAt returns a pointer into contacts_, which this non-const member hands out as
    // mutable.
    return const_cast<PrivateContact*>(ContactAt(address));
}

PrivateContact* PrivateMessages::FindKey(std::string_view public_key) {
    for (PrivateContact& contact : contacts_) {
        // Contacts without a current key are skipped, and pending keys are not searched.
        if (!contact.public_key.empty() && contact.public_key == public_key)
            return &contact;
    }
    return nullptr;
}

PrivateContact* PrivateMessages::FindKeyId(std::string_view key_id) {
    for (PrivateContact& contact : contacts_) {
        // The key id in a sealed datagram is the sender's, matched here against each contact's
        // current key. A contact with a pending key is still found by its old key.
        if (!contact.public_key.empty() && private_wire::KeyId(contact.public_key) == key_id)
            return &contact;
    }
    return nullptr;
}

const PrivateMessages::KeyPair* PrivateMessages::OwnKeys() {
    // Keys are made on first need, unless an unusable key file blocked that in Load.
    if (keys_)
        return &*keys_;
    if (keys_unusable_)
        return nullptr;
    const auto secret = random_(crypto::kX25519KeySize);
    if (!secret || secret->size() != crypto::kX25519KeySize)
        return nullptr;
    const auto public_key = crypto::X25519PublicKey(*secret);
    // The secret is kept in memory only after its protected form is written. Any failed step
    // returns null, and the next call tries again.
    const auto blob = protector_.Protect(*secret);
    // A secret key that cannot be kept protected is not kept at all.
    if (!public_key || !blob)
        return nullptr;
    const std::string text = Text(kKeyFileMagic) + "\r\n" + Base64Encode(*blob) + "\r\n";
    if (!WriteWhole(folder_ + Text(kPrivateKeyFile), text))
        return nullptr;
    keys_ = KeyPair{*secret, *public_key};
    return &*keys_;
}

uint64_t PrivateMessages::NextCounter() {
    // Each counter is above the last even when the clock goes back. With a last counter of 1000
    // and a clock of 900 the next is 1001; with a clock of 5000 it is 5000.
    last_sent_counter_ = std::max(utc_ms_(), last_sent_counter_ + 1);
    return last_sent_counter_;
}

bool PrivateMessages::SaveContacts() {
    // The counter and every contact are written; the callers in this file ignore the result.
    PrivateContactsFile file;
    file.last_sent_counter = last_sent_counter_;
    file.contacts = contacts_;
    return WriteWhole(folder_ + Text(kPrivateContactsFile), WritePrivateContacts(file));
}

void PrivateMessages::DropOldestUnsolicited() {
    // Each pass counts the kOfferedToUs contacts and erases the one with the lowest arrival, until
    // no more than kMostUnsolicitedOffers remain. Erasing shifts later elements, so a
    // PrivateContact pointer held across this call may no longer point at its contact.
    for (;;) {
        size_t unsolicited = 0;
        auto oldest = contacts_.end();
        for (auto it = contacts_.begin(); it != contacts_.end(); ++it) {
            if (it->State() != PrivateState::kOfferedToUs)
                continue;
            ++unsolicited;
            if (oldest == contacts_.end() || it->arrival < oldest->arrival)
                oldest = it;
        }
        if (unsolicited <= kMostUnsolicitedOffers)
            return;
        contacts_.erase(oldest);
    }
}

std::string PrivateMessages::PrivateNowLine(const PrivateContact& contact) const {
    // The safety number part is empty when there is no own key pair.
    return Text(kPrivateNowLead) + Who(contact) + Text(kPrivateNowMiddle) +
           (keys_ ? private_wire::SafetyNumber(keys_->public_key, contact.public_key)
                  : std::string());
}

PrivateMessages::Outcome PrivateMessages::Offer(std::string_view address,
                                                std::string_view name_field,
                                                std::string_view header,
                                                std::string_view own_name_field) {
    Outcome outcome;
    // An address that is not dotted IPv4 gives an empty outcome without failed set, so nothing is
    // shown or sent.
    if (!net::IsDottedIPv4(address))
        return outcome;
    const KeyPair* keys = OwnKeys();
    if (!keys) {
        outcome.failed = true;
        return outcome;
    }
    PrivateContact* contact = FindAddress(address);
    if (!contact) {
        contacts_.push_back(PrivateContact{});
        // The pointer is taken after push_back, which may move the vector's elements.
        contact = &contacts_.back();
        contact->address = std::string(address);
        contact->name_field = std::string(name_field);
        contact->arrival = ++arrivals_;
    }
    // The private-now line appears only when this offer completes an exchange, as when they
    // offered first. Offering again to a private contact resends the key without a line.
    const bool was_private = contact->State() == PrivateState::kPrivate;
    contact->we_offered = true;
    outcome.datagrams.push_back(private_wire::BuildOffer(header, own_name_field, keys->public_key));
    if (!was_private && contact->State() == PrivateState::kPrivate)
        outcome.lines.push_back(PrivateNowLine(*contact));
    SaveContacts();
    return outcome;
}

PrivateMessages::Outcome PrivateMessages::Accept(std::string_view address, std::string_view header,
                                                 std::string_view own_name_field) {
    Outcome outcome;
    PrivateContact* contact = FindAddress(address);
    // Nothing to accept: the dialog offers the button only when there is.
    if (!contact || (contact->public_key.empty() && contact->pending_key.empty()))
        return outcome;
    const KeyPair* keys = OwnKeys();
    if (!keys) {
        outcome.failed = true;
        return outcome;
    }
    if (!contact->pending_key.empty()) {
        // Their new key replaces the old one; its counters start afresh.
        contact->public_key = contact->pending_key;
        contact->pending_key.clear();
        contact->last_counter = 0;
    }
    // Setting we_offered turns an offer to us into kPrivate. The line is added even when the
    // contact was private already.
    contact->we_offered = true;
    outcome.datagrams.push_back(private_wire::BuildOffer(header, own_name_field, keys->public_key));
    outcome.lines.push_back(PrivateNowLine(*contact));
    SaveContacts();
    return outcome;
}

PrivateMessages::Outcome PrivateMessages::Stop(std::string_view address, std::string_view header,
                                               std::string_view own_name_field) {
    Outcome outcome;
    PrivateContact* contact = FindAddress(address);
    if (!contact)
        return outcome;
    // The stop is sealed before the erase because Seal needs the contact to be private. A contact
    // that was only offered is erased with no datagram.
    if (auto stop = Seal(Kind::kStop, address, header, own_name_field, ""))
        outcome.datagrams.push_back(std::move(*stop));
    // The contact's index is its pointer's distance from the vector's start.
    contacts_.erase(contacts_.begin() + (contact - contacts_.data()));
    SaveContacts();
    return outcome;
}

PrivateMessages::Outcome PrivateMessages::ReceiveOffer(std::string_view source_address,
                                                       std::string_view name_field,
                                                       std::string_view public_key,
                                                       std::string_view header,
                                                       std::string_view own_name_field) {
    Outcome outcome;
    // When keys_unusable_ is set, or the key has the wrong size, the offer is ignored with an
    // empty outcome.
    if (keys_unusable_ || public_key.size() != crypto::kX25519KeySize)
        return outcome;
    // Our own key, sent back to us, is nobody's.
    if (keys_ && public_key == keys_->public_key)
        return outcome;
    const std::string line_lead = Text(kLineLead);
    // Only current keys are searched, so a known key belongs to a private contact or to one that
    // offered to us before; the latter gets the offers line again.
    if (PrivateContact* known = FindKey(public_key)) {
        // The same contact, perhaps moved to a new address.
        known->address = std::string(source_address);
        known->name_field = std::string(name_field);
        if (known->State() == PrivateState::kPrivate) {
            // They have lost what we agreed: our key goes back, and both are private again.
            if (const KeyPair* keys = OwnKeys()) {
                outcome.datagrams.push_back(
                    private_wire::BuildOffer(header, own_name_field, keys->public_key));
            }
        } else {
            outcome.lines.push_back(line_lead + Who(*known) + Text(kOffersEnd));
        }
        SaveContacts();
        return outcome;
    }
    PrivateContact* contact = FindAddress(source_address);
    // The new key waits in pending_key, so FindKeyId still opens sealed messages under the old key
    // until the user accepts.
    if (contact && contact->State() == PrivateState::kPrivate) {
        // Never switched silently: the old key stays in use until the user accepts this one.
        contact->pending_key = std::string(public_key);
        outcome.lines.push_back(line_lead + Who(*contact) + Text(kNewKeyEnd));
        SaveContacts();
        return outcome;
    }
    if (!contact) {
        contacts_.push_back(PrivateContact{});
        contact = &contacts_.back();
        contact->address = std::string(source_address);
    }
    // An unknown address, or a known one not yet private, takes this key with counters from 0 and
    // a new arrival, which makes it the newest for pruning.
    contact->name_field = std::string(name_field);
    contact->public_key = std::string(public_key);
    contact->last_counter = 0;
    contact->arrival = ++arrivals_;
    if (contact->State() == PrivateState::kPrivate) {
        // The answer to our own offer.
        OwnKeys();
        outcome.lines.push_back(PrivateNowLine(*contact));
    } else {
        outcome.lines.push_back(line_lead + Who(*contact) + Text(kOffersEnd));
        // The line is built before pruning, since pruning erases from contacts_.
        DropOldestUnsolicited();
    }
    SaveContacts();
    return outcome;
}

PrivateMessages::Received PrivateMessages::ReceiveSealed(std::string_view datagram,
                                                         const private_wire::PrivatePart& part,
                                                         std::string_view source_address) {
    Received received;
    // Every early return reports the sender as unreadable, with the opening left at its default.
    received.line = PrivateUnreadableLine(source_address);
    const auto key_id = private_wire::SealedKeyId(part);
    PrivateContact* contact = key_id ? FindKeyId(*key_id) : nullptr;
    // The contact is found by the key id the datagram carries and must be private, and own keys
    // must exist to derive the session key.
    if (!contact || contact->State() != PrivateState::kPrivate || !keys_)
        return received;
    const auto key =
        private_wire::SessionKey(keys_->secret, keys_->public_key, contact->public_key);
    const auto opened = key ? private_wire::OpenSealed(datagram, part, *key) : std::nullopt;
    if (!opened)
        return received;
    // Counters must rise strictly. With last_counter 5000, a datagram carrying 5000 or less is
    // dropped as replayed, with a copy of the contact and without a save.
    if (opened->counter <= contact->last_counter) {
        received.opening = Opening::kReplayed;
        received.line = Text(kReplayedLead) + contact->name_field + Text(kAtJoin) +
                        std::string(source_address) + Text(kReplayedEnd);
        received.contact = *contact;
        return received;
    }
    // Authentic: the contact is where this came from.
    contact->last_counter = opened->counter;
    contact->address = std::string(source_address);
    // The copy is taken before a stop erases the contact.
    received.contact = *contact;
    if (part.kind == static_cast<char>(Kind::kStop)) {
        received.opening = Opening::kStopped;
        received.line = Text(kLineLead) + Who(*contact) + Text(kStoppedEnd);
        contacts_.erase(contacts_.begin() + (contact - contacts_.data()));
    } else {
        received.opening = Opening::kOpened;
        received.payload = opened->payload;
        received.line.clear();
    }
    // Every authentic datagram is saved, so the raised counter survives a restart.
    SaveContacts();
    return received;
}

std::optional<std::string> PrivateMessages::Seal(Kind kind, std::string_view address,
                                                 std::string_view header,
                                                 std::string_view own_name_field,
                                                 std::string_view payload) {
    // Only a private contact can be sealed for, and only when own keys exist; otherwise the result
    // is empty, and Stop then sends no datagram.
    const PrivateContact* contact = ContactAt(address);
    if (!contact || contact->State() != PrivateState::kPrivate || !keys_)
        return std::nullopt;
    const auto key =
        private_wire::SessionKey(keys_->secret, keys_->public_key, contact->public_key);
    // Each datagram gets a fresh random nonce of the GCM nonce size, and a wrong-sized result from
    // the random source refuses the seal.
    const auto nonce = random_(crypto::kGcmNonceSize);
    if (!key || !nonce || nonce->size() != crypto::kGcmNonceSize)
        return std::nullopt;
    const uint64_t counter = NextCounter();
    // The own key id goes into the datagram so that the receiver's FindKeyId can find this copy
    // among its contacts.
    auto sealed = private_wire::BuildSealed(kind, header, own_name_field,
                                            private_wire::KeyId(keys_->public_key), *key, *nonce,
                                            counter, payload);
    // The counter sent must survive a restart, or the next run's first messages may be dropped.
    SaveContacts();
    return sealed;
}
