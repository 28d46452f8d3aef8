// The directory's HTTP request reader: any request head gets a 404 or one of the two pages, and
// nothing in it changes which file is served.
#include <string>

#include "common/files.h"
#include "fakes/temp_folder.h"
#include "fuzz_check.h"
#include "voxserver/http_pages.h"
#include "voxserver/server_log.h"

namespace {

class NullLog final : public voxserver::ServerLog {
  public:
    void Line(const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TempFolder folder;
    static const std::string list_path = folder / "voxservers.txt";
    static const bool written = files::Write(list_path, "127.0.0.1:11676\r\n");
    FUZZ_CHECK(written);
    NullLog log;
    const std::string_view request(reinterpret_cast<const char*>(data), size);
    const std::string reply = voxserver::HttpReply(request, "127.0.0.7", list_path, log);
    const bool ok = reply.starts_with("HTTP/1.0 200");
    FUZZ_CHECK(ok || reply.starts_with("HTTP/1.0 404"));
    const size_t head_end = reply.find("\r\n\r\n");
    FUZZ_CHECK(head_end != std::string::npos);
    if (ok) {
        const std::string body = reply.substr(head_end + 4);
        FUZZ_CHECK(body == "127.0.0.7" || body == "127.0.0.1:11676\r\n");
    }
    return 0;
}
