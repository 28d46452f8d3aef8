// A peer's transfer connection (header, then a short or long stream, then the peer closes)
// through the receiver of a TransferEngine on loopback, with a clock whose pauses take no time.
// Oracles: a file arrives only under a safe name inside the receive folder, holding the bytes
// that were sent after the header from their start, at least as many as announced; a refused or
// cut transfer leaves nothing behind, in the folder or beside it.
#include <algorithm>
#include <filesystem>
#include <string>

#include "common/files.h"
#include "common/net.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_host_resolver.h"
#include "fakes/fake_transfer_sink.h"
#include "fakes/temp_folder.h"
#include "fuzz_check.h"
#include "sendfile/received_name.h"
#include "sendfile/transfer_constants.h"
#include "sendfile/transfer_engine.h"
#include "sendfile/transfer_header.h"

using namespace sendfile;

namespace {

// More than one receive chunk, and still little enough to sit in the socket buffers whole.
constexpr size_t kMostBytes = 40000;

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TempFolder dir;
    static const std::string inbox = dir / "inbox";
    static const bool made = std::filesystem::create_directory(inbox);
    (void)made;
    if (size > kMostBytes)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    FakeClock clock;
    FakeTransferSink sink;
    FakeHostResolver resolver;
    TransferOptions options;
    options.port = 0;
    options.loopback_only = true;
    options.own_thread = false;
    TransferEngine receiver(sink, clock, resolver, options);
    receiver.SetReceiveFolder(inbox);
    FUZZ_CHECK(net::NetStartup() && receiver.StartReceiving());
    {
        net::TcpSocket peer;
        FUZZ_CHECK(peer.Open() && peer.Connect("127.0.0.1", receiver.ListeningPort(), 2000));
        FUZZ_CHECK(peer.SendAll(bytes));
        peer.ShutdownAndClose();
    }
    receiver.PollReceiver();

    const TransferHeader header = DecodeTransferHeader(std::string_view(bytes).substr(0, kHeaderSize));
    const std::string name = LastPathComponent(header.name);
    const std::vector<FakeTransferSink::Received> received = sink.received();
    FUZZ_CHECK(Names(dir.path()) == std::vector<std::string>{"inbox"});
    const std::vector<std::string> names = Names(inbox);
    if (received.empty()) {
        FUZZ_CHECK(names.empty());
        return 0;
    }
    FUZZ_CHECK(received.size() == 1 && IsSafeFileName(name));
    FUZZ_CHECK(names == std::vector<std::string>{name});
    FUZZ_CHECK(received[0].path == inbox + "/" + name);
    const std::string content = files::Read(received[0].path).value_or("?");
    // What was read after the header, whole reads until the announced size was reached: the
    // sent bytes from their start, never fewer than announced, none when none were announced.
    const std::string sent = bytes.substr(std::min(bytes.size(), kHeaderSize));
    FUZZ_CHECK(sent.starts_with(content));
    FUZZ_CHECK(static_cast<int64_t>(content.size()) >= header.size);
    if (header.size <= 0)
        FUZZ_CHECK(content.empty());
    FUZZ_CHECK(files::Remove(received[0].path));
    return 0;
}
