// Reading the command line strictly: an unknown option or a bad number stops the server before
// it starts, rather than running with a setting the operator did not mean.
#include "voxserver/options.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>
#include <thread>

#include "voxserver/redis_store.h"

#include "voxserver/texts.h"

namespace voxserver {
namespace {

// Parses the whole text as an unsigned decimal and accepts it only inside [min, max]. It fails on
// empty text, a sign, trailing characters or overflow of 64 bits. For example, "70000" as a
// uint16_t port fails the max test, and "80x" fails because ptr stops before end. `out` is written
// only on success.
template <typename T>
bool ReadNumber(const std::string& text, T min, T max, T& out) {
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < static_cast<uint64_t>(min) ||
        value > static_cast<uint64_t>(max))
        return false;
    out = static_cast<T>(value);
    return true;
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& arguments) {
    Options options;
    options.directory.accounts_path = std::string(kDefaultAccountsFile);
    // hardware_concurrency() may report 0, so the clamp turns an unknown count into 1 and caps
    // large machines at 64 until --threads overrides it.
    options.directory.threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 64);
    const auto failed = [](std::string_view what, const std::string& option) {
        return ParsedOptions{std::nullopt, std::string(what) + option + std::string(kSeeHelp)};
    };
    // One year in seconds. Multiplied by 1000 for lifetime_ms it stays far inside uint64_t
    // (31,536,000,000 ms).
    constexpr uint64_t kMaxSeconds = 365ull * 24 * 3600;
    constexpr size_t kMaxField = 1400;
    constexpr size_t kMaxThreads = 256;  // a longer text could not fit in one datagram
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--help" || option == "-h") {
            options.help = true;
            continue;
        }
        // Every option except help takes exactly one value. Any text not in this list, including a
        // stray value, stops parsing as unknown.
        static constexpr std::string_view kWithValue[] = {
            "--port",         "--http",      "--servers-file", "--accounts", "--max-name",
            "--max-password", "--max-users", "--max-accounts", "--lifetime", "--rate",
            "--burst",        "--argon-ops", "--argon-mem", "--store",      "--threads",
            "--claims-per-second", "--store-wait"};
        if (std::find(std::begin(kWithValue), std::end(kWithValue), option) == std::end(kWithValue))
            return failed(kUnknownOption, option);
        // An option given as the last argument has no value to take.
        if (i + 1 >= arguments.size())
            return failed(kMissingValue, option);
        // Consumes the value, so the loop's ++i moves on to the next option.
        const std::string& value = arguments[++i];
        bool ok = true;
        uint16_t port = 0;
        uint64_t seconds = 0;
        if (option == "--port") {
            ok = ReadNumber<uint16_t>(value, 0, 65535, options.port);
        } else if (option == "--http") {
            // http_port is set even when the number is bad, but the failure return below discards
            // the whole Options.
            ok = ReadNumber<uint16_t>(value, 0, 65535, port);
            options.http_port = port;
        } else if (option == "--servers-file") {
            options.servers_file = value;
            ok = !value.empty();
        } else if (option == "--accounts") {
            options.directory.accounts_path = value;
            ok = !value.empty();
        } else if (option == "--max-name") {
            ok = ReadNumber<size_t>(value, 1, kMaxField, options.directory.limits.max_name);
        } else if (option == "--max-password") {
            ok = ReadNumber<size_t>(value, 0, kMaxField, options.directory.limits.max_password);
        } else if (option == "--max-users") {
            ok = ReadNumber<size_t>(value, 1, 100000000, options.directory.limits.max_users);
        } else if (option == "--max-accounts") {
            ok = ReadNumber<size_t>(value, 1, 100000000, options.directory.limits.max_accounts);
        } else if (option == "--lifetime") {
            // --lifetime is in seconds and is kept in milliseconds, e.g. "60" becomes 60000.
            ok = ReadNumber<uint64_t>(value, 1, kMaxSeconds, seconds);
            options.directory.limits.lifetime_ms = seconds * 1000;
        } else if (option == "--rate") {
            ok = ReadNumber<uint32_t>(value, 0, 1000000, options.directory.rate_per_second);
        } else if (option == "--burst") {
            ok = ReadNumber<uint32_t>(value, 1, 1000000, options.directory.burst);
        } else if (option == "--store") {
            options.directory.store = value;
            ok = ParseStoreUrl(value).has_value();
        } else if (option == "--store-wait") {
            ok = ReadNumber<uint32_t>(value, 0, 100, options.directory.store_wait);
        } else if (option == "--threads") {
            ok = ReadNumber<size_t>(value, 1, kMaxThreads, options.directory.threads);
        } else if (option == "--claims-per-second") {
            ok = ReadNumber<uint32_t>(value, 0, 1000000, options.directory.claims_per_second);
        } else if (option == "--argon-ops") {
            // The lower bounds come from libsodium's minimum cost, so a hash can never be asked
            // for below what libsodium accepts.
            ok = ReadNumber<uint64_t>(value, FastestHashCost().ops, 1000, options.hash_cost.ops);
        } else if (option == "--argon-mem") {
            ok = ReadNumber<size_t>(value, FastestHashCost().memory,
                                    std::numeric_limits<size_t>::max(), options.hash_cost.memory);
        }
        // Parsing stops at the first bad option; a repeated option simply overwrites the earlier
        // value.
        if (!ok)
            return failed(kBadValue, option);
    }
    // Waiting for replicas only means something with a store.
    if (options.directory.store_wait > 0 && options.directory.store.empty())
        return failed(kBadValue, "--store-wait");
    // The error text stays empty on success, and `options` is always set here.
    return ParsedOptions{options, {}};
}

}  // namespace voxserver
