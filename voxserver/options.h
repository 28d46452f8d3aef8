// The server's command line: every option with its default.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "voxserver/directory_server.h"
#include "voxserver/password_hash.h"

namespace voxserver {

inline constexpr uint16_t kDefaultPort = 11676;
inline constexpr std::string_view kDefaultAccountsFile = "voxserver-accounts.txt";

struct Options {
    uint16_t port = kDefaultPort;
    std::optional<uint16_t> http_port;  // no HTTP when absent
    std::string servers_file;
    DirectoryConfig directory;  // limits, rate, accounts file
    HashCost hash_cost;         // zeros: libsodium's interactive limits
    bool help = false;
};

struct ParsedOptions {
    std::optional<Options> options;  // nothing when `error` says what is wrong
    std::string error;
};

// The arguments after the program's name.
ParsedOptions ParseOptions(const std::vector<std::string>& arguments);

}  // namespace voxserver
