// Every text the directory server prints, logs, writes to its accounts file or serves.
#pragma once

#include <string_view>

namespace voxserver {

// The option defaults in this text are written out by hand rather than taken from the code that
// parses the options. A changed default or a new option has to be edited in here too. The two page
// paths it names must stay equal to kServersPage and kAddressPage.
inline constexpr std::string_view kUsage =
    "Usage: voxserver [options]\n"
    "The directory server of the voice program: it keeps the names that copies register and\n"
    "answers look-ups for them on one UDP port, and serves the server list and the caller's\n"
    "public address on an optional HTTP port.\n"
    "\n"
    "  --port PORT           UDP port for Register and Lookup (default 11676; 0: any free one)\n"
    "  --http PORT           also serve /voxling/voxservers.txt and /voxling/getip.asp over\n"
    "                        HTTP/1.0 on this TCP port (default: no HTTP)\n"
    "  --servers-file FILE   the server list served as /voxling/voxservers.txt\n"
    "  --accounts FILE       claimed names and their password hashes\n"
    "                        (default voxserver-accounts.txt)\n"
    "  --max-name N          longest identity in bytes (default 99)\n"
    "  --max-password N      longest password in bytes (default 99)\n"
    "  --max-users N         registrations alive at once (default 100000)\n"
    "  --max-accounts N      names claimed in the accounts file (default 200000)\n"
    "  --lifetime SECONDS    how long a registration lives without renewal (default 180)\n"
    "  --rate N              datagrams per second allowed from one address, 0 = no limit\n"
    "                        (default 20)\n"
    "  --burst N             datagrams one address may send at once above the rate (default 40)\n"
    "  --store URL           keep claims and registrations in Redis, shared with other front\n"
    "                        ends: redis://HOST:PORT[/DB], or the primary that Redis\n"
    "                        Sentinels name, followed through fail-overs:\n"
    "                        redis-sentinel://HOST:PORT[,HOST:PORT...]/MASTER-NAME[/DB]\n"
    "                        (default: in memory, with the accounts file)\n"
    "  --store-wait N        answer a claim or a registration only once N replicas of the\n"
    "                        store have it (Redis WAIT; default 0)\n"
    "  --threads N           UDP reader threads on the port (default: one per core)\n"
    "  --claims-per-second N new names accepted per second over all sources, 0 = no limit\n"
    "                        (default 20)\n"
    "  --argon-ops N         Argon2id passes for new password hashes (default: libsodium's\n"
    "                        interactive limit)\n"
    "  --argon-mem BYTES     Argon2id memory for new password hashes (default: libsodium's\n"
    "                        interactive limit)\n"
    "  --help                show this text\n";

// The error texts below spell out this prefix again instead of being built from it, so renaming
// the program means editing each of them as well.
inline constexpr std::string_view kProgramPrefix = "voxserver: ";
// Ends in a space so the option text appended after it reads on as one sentence.
inline constexpr std::string_view kUnknownOption = "voxserver: unknown option ";
inline constexpr std::string_view kMissingValue = "voxserver: a value is missing after ";
inline constexpr std::string_view kBadValue = "voxserver: not a valid value for ";
// Starts with a space and carries no prefix of its own, so it can close any of the three messages
// above.
inline constexpr std::string_view kSeeHelp = " (see voxserver --help)";

// The accounts file: its first line, then one "name hash" line per claimed name.
inline constexpr std::string_view kAccountsHeader = "voxserver accounts 1";
// Ends in ": " so that one of the reasons on the following lines completes the sentence.
inline constexpr std::string_view kAccountsCorrupt =
    "the accounts file is damaged and was left as it is: ";
// Quotes the header word for word, so if kAccountsHeader changes, this text has to change with it.
inline constexpr std::string_view kAccountsBadHeader =
    "its first line is not \"voxserver accounts 1\"";
inline constexpr std::string_view kAccountsCutShort = "its last line is incomplete";
inline constexpr std::string_view kAccountsBadLine = "line ";
inline constexpr std::string_view kAccountsNotNameAndHash = " is not a name and an Argon2id hash";
inline constexpr std::string_view kAccountsDuplicate = " repeats a name";
inline constexpr std::string_view kAccountsUnreadable = "the accounts file cannot be read: ";

// Log lines: one per registration, refusal and trouble. Never a password.
inline constexpr std::string_view kLogRegistered = "registered ";
// Like kLogRegistered, each refusal text ends in a space so that the appended value stays separate
// from it.
inline constexpr std::string_view kLogClaimed = "claimed new name ";
inline constexpr std::string_view kLogRefusedSyntax = "refused (syntax error) ";
inline constexpr std::string_view kLogRefusedPassword = "refused (wrong password) ";
inline constexpr std::string_view kLogRefusedFull = "refused (too many users) ";
inline constexpr std::string_view kLogRefusedQueueFull = "refused (claims queue full) ";
inline constexpr std::string_view kLogRefusedClaimRate = "refused (too many new names) ";
inline constexpr std::string_view kLogStoreLost =
    "lost the store, answering nothing that needs it until it is back: ";
inline constexpr std::string_view kLogStoreBack = "the store is back: ";
inline constexpr std::string_view kLogStoreUsed = "keeping claims and registrations in ";
inline constexpr std::string_view kLogWorkers = "UDP reader threads: ";
// Starts with a comma because it continues the kLogWorkers line after its count, as in "UDP reader
// threads: 8, Argon2id threads: 4".
inline constexpr std::string_view kLogClaimWorkers = ", Argon2id threads: ";
inline constexpr std::string_view kLogRateLimited = "rate limit: dropping datagrams from ";
// Padded with spaces on both sides because it sits between two appended values.
inline constexpr std::string_view kLogFrom = " from ";
inline constexpr std::string_view kLogLocal = " local ";
inline constexpr std::string_view kLogSaveFailed = "cannot write the accounts file ";
inline constexpr std::string_view kLogServersFileMissing = "cannot read the server list ";
inline constexpr std::string_view kLogStarted = "voxserver listening on UDP port ";
inline constexpr std::string_view kLogHttpStarted = "serving HTTP on TCP port ";
inline constexpr std::string_view kLogStopped = "voxserver stopped";
// Unlike the log lines above, these three carry the program prefix, the same way the option errors
// do.
inline constexpr std::string_view kBindFailed = "voxserver: cannot bind UDP port ";
inline constexpr std::string_view kHttpBindFailed = "voxserver: cannot listen on TCP port ";
inline constexpr std::string_view kSodiumFailed = "voxserver: libsodium cannot start";

// The two pages, and the answer to everything else.
inline constexpr std::string_view kServersPage = "/voxling/voxservers.txt";
// Must stay equal to the path spelled out in kUsage, together with kServersPage.
inline constexpr std::string_view kAddressPage = "/voxling/getip.asp";
// Each status line ends in CRLF, as HTTP/1.0 header lines require, so kHttpHeaders can follow it
// directly.
inline constexpr std::string_view kHttpOk = "HTTP/1.0 200 OK\r\n";
inline constexpr std::string_view kHttpNotFound = "HTTP/1.0 404 Not Found\r\n";
// Ends in "Content-Length: " with no value, so the body's byte count must be appended after it
// before the header block is closed.
inline constexpr std::string_view kHttpHeaders =
    "Content-Type: text/plain\r\nConnection: close\r\nContent-Length: ";
// This body is 11 bytes, nine characters of "Not found" plus CRLF, so a reply built with it
// declares a length of 11.
inline constexpr std::string_view kNotFoundBody = "Not found\r\n";

}  // namespace voxserver
