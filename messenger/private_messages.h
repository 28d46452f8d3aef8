// `PrivateMessages`: this copy's key pair and its private contacts, and what private datagrams
// mean to them: offers, acceptance, stops, and the opening of sealed messages and echoes with
// their counters. It builds the datagrams and the chat lines; the messenger sends and shows them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "messenger/private_wire.h"

class SecretProtector;

enum class PrivateState {
    kNotPrivate,
    kOffered,      // we sent our key and hold none of theirs
    kOfferedToUs,  // we hold their key and have not accepted it
    kPrivate,      // both
};

struct PrivateContact {
    std::string public_key;   // theirs; empty while we hold none
    std::string pending_key;  // another key they offered while private, until it is accepted
    std::string name_field;   // "<Bob>"
    std::string address;      // where they were last
    bool we_offered = false;
    uint64_t last_counter = 0;  // the largest accepted from their key
    uint64_t arrival = 0;       // order of the offers, for dropping the oldest unsolicited one

    PrivateState State() const;
};

// The two files beside the messenger's others.
inline constexpr std::string_view kPrivateKeyFile = "QuibblyPK.cfg";
inline constexpr std::string_view kPrivateContactsFile = "QuibblyPC.cfg";
// Unsolicited offers kept at once; the oldest goes first.
inline constexpr size_t kMostUnsolicitedOffers = 20;

class PrivateMessages {
  public:
    // `folder` ends in its separator. `utc_ms` gives the time for counters (milliseconds since
    // 1970); `random` gives nonces and the secret key (the system's source).
    PrivateMessages(std::string folder, SecretProtector& protector,
                    std::function<uint64_t()> utc_ms = {},
                    std::function<std::optional<std::string>(size_t)> random = {});

    // Reads the key and contacts files once; the chat lines about files that could not be read
    // (each then kept under a ".bad" name, and no contact is private).
    std::vector<std::string> Load();

    // The contact at `address`, if any.
    const PrivateContact* ContactAt(std::string_view address) const;
    PrivateState StateAt(std::string_view address) const;
    bool IsPrivate(std::string_view address) const {
        return StateAt(address) == PrivateState::kPrivate;
    }
    // The safety number with the contact at `address` once both keys are known; else empty.
    std::string SafetyNumberAt(std::string_view address) const;

    // What a user action or a received datagram leads to: datagrams to send to the contact's
    // message port, and chat lines (without time stamps).
    struct Outcome {
        std::vector<std::string> datagrams;
        std::vector<std::string> lines;
        bool failed = false;  // the action could not be done (no key could be made or stored)
    };

    // "&Offer" on the contact at `address` named `name_field`: our key goes out; a contact that
    // offered to us becomes private at once. `header` is our own datagram header.
    Outcome Offer(std::string_view address, std::string_view name_field, std::string_view header,
                  std::string_view own_name_field);
    // "&Accept": their offered (or newly offered) key is taken and ours offered back.
    Outcome Accept(std::string_view address, std::string_view header,
                   std::string_view own_name_field);
    // "&Stop": a private contact is told; the contact is forgotten either way.
    Outcome Stop(std::string_view address, std::string_view header,
                 std::string_view own_name_field);

    // An offer arrived from `source_address` (where it really came from).
    Outcome ReceiveOffer(std::string_view source_address, std::string_view name_field,
                         std::string_view public_key, std::string_view header,
                         std::string_view own_name_field);

    // A sealed datagram arrived.
    enum class Opening {
        kOpened,      // authentic and newer: `payload` holds it, `contact` is its sender
        kUnreadable,  // no contact with its key id, or it does not open
        kReplayed,    // authentic, but its counter is not newer
        kStopped,     // an authentic stop: the contact is forgotten
    };
    struct Received {
        Opening opening = Opening::kUnreadable;
        std::string payload;
        PrivateContact contact;  // its state after the datagram
        std::string line;        // the chat line for all but kOpened
    };
    Received ReceiveSealed(std::string_view datagram, const private_wire::PrivatePart& part,
                           std::string_view source_address);

    // A sealed datagram of `kind` to the private contact at `address` carrying `payload`;
    // nothing when the contact is not private.
    std::optional<std::string> Seal(private_wire::Kind kind, std::string_view address,
                                    std::string_view header, std::string_view own_name_field,
                                    std::string_view payload);

    const std::vector<PrivateContact>& contacts() const { return contacts_; }

  private:
    struct KeyPair {
        std::string secret;
        std::string public_key;
    };

    PrivateContact* FindAddress(std::string_view address);
    PrivateContact* FindKey(std::string_view public_key);
    PrivateContact* FindKeyId(std::string_view key_id);
    // Our key pair, made and stored on first need.
    const KeyPair* OwnKeys();
    uint64_t NextCounter();
    bool SaveContacts();
    void DropOldestUnsolicited();
    std::string PrivateNowLine(const PrivateContact& contact) const;

    const std::string folder_;
    SecretProtector& protector_;
    std::function<uint64_t()> utc_ms_;
    std::function<std::optional<std::string>(size_t)> random_;
    std::optional<KeyPair> keys_;
    bool keys_unusable_ = false;  // the key file could not be read: nothing private this run
    std::vector<PrivateContact> contacts_;
    uint64_t last_sent_counter_ = 0;
    uint64_t arrivals_ = 0;
};

// "*** A private message from ADDRESS could not be read".
std::string PrivateUnreadableLine(std::string_view address);

// The contacts file's text, and its reading back (nothing when it is damaged).
struct PrivateContactsFile {
    uint64_t last_sent_counter = 0;
    std::vector<PrivateContact> contacts;
};
std::string WritePrivateContacts(const PrivateContactsFile& file);
std::optional<PrivateContactsFile> ReadPrivateContacts(std::string_view text);
