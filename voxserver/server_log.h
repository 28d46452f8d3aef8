// Where the server's one-line log goes.
#pragma once

#include <string>
#include <string_view>

namespace voxserver {

class ServerLog {
  public:
    virtual ~ServerLog() = default;
    // One finished line without its line end. May be called from the UDP and the HTTP thread at
    // once; an implementation serialises them.
    virtual void Line(const std::string& text) = 0;
};

// A name or other outside text for the log: quoted, with control bytes, quotes, backslashes
// and bytes from 0x7F on written as \xNN, so that a name cannot forge or break log lines.
std::string LogQuoted(std::string_view text);

}  // namespace voxserver
