// The voice program's small HTTP client, `HttpGet`, and its two uses: the list of directory
// servers for the settings dialog and the machine's public address for the information dialog.
// All of them block; the window runs them on threads of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/services.h"

namespace voxling {

inline constexpr std::string_view kServerListPath = "/voxling/voxservers.txt";
inline constexpr std::string_view kPublicAddressPath = "/voxling/getip.asp";
inline constexpr size_t kServerListBufferBytes = 5000;
inline constexpr size_t kPublicAddressBufferBytes = 10000;
// A server that accepts and then says nothing must not keep a dialog's thread for ever.
inline constexpr uint32_t kHttpConnectTimeoutMs = 10000;
inline constexpr uint32_t kHttpReplyWaitMs = 10000;

// GETs `url` ("http://host[:port]/path", "http://" optional, path "/" when absent) over
// HTTP/1.0 and gives the body, at most `buffer_size` - 1 bytes. Nothing when the host does not
// resolve or connect, fewer than 4 bytes come back, or the status is not 200. A reply whose
// header does not end within the first received part is the body as a whole, header included.
std::optional<std::string> HttpGet(std::string_view url, size_t buffer_size,
                                   uint32_t reply_wait_ms = kHttpReplyWaitMs);

// The server addresses in a server-list body: every piece that ends in LF, without the LF and
// a CR before it, any other control character as a space. Text after the last LF is not an entry.
std::vector<std::string> ServerListEntries(std::string_view body);

// `HttpGet` of the server list, as entries for the settings dialog's combo box; nothing on any
// failure (the dialog then adds nothing and shows nothing).
std::optional<std::vector<std::string>> FetchServerList(std::string_view url);

// `HttpGet` of the public-address page: its body, which the information dialog shows as it is.
std::optional<std::string> FetchPublicAddress(std::string_view url);

// The built-in server-list address (the "ServersList" key's default) and the public-address
// page, both on the voice program's web server (the "VoxlingWeb" service).
std::string BuiltInServerListUrl(const Services& services);
std::string PublicAddressUrl(const Services& services);

}  // namespace voxling
