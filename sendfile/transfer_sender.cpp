// `TransferEngine::SendOneFile`: the header and the file, paced, on a connection of its own.
#include <algorithm>
#include <optional>
#include <string>

#include "addressbook/address_entry.h"
#include "common/files.h"
#include "common/line_split.h"
#include "sendfile/received_name.h"
#include "sendfile/texts.h"
#include "sendfile/transfer_engine.h"
#include "sendfile/transfer_figures.h"
#include "sendfile/transfer_header.h"

using namespace sendfile;

bool TransferEngine::SendOneFile(const std::string& path, const std::string& entry) {
    // Every file travels on a connection of its own; a nested call (a drop while an upload
    // pauses) takes the connection over, and the outer upload then fails at its next check.
    upload_connection_.Close();
    const uint64_t upload = ++upload_id_;
    const bool sent = SendFile(upload, path, entry);
    if (!sent && upload == upload_id_)
        upload_connection_.Close();
    return sent;
}

bool TransferEngine::Interrupted(uint64_t upload) const {
    return upload != upload_id_ || !upload_connection_.IsOpen();
}

void TransferEngine::ShowUploadProgress(int64_t count, int64_t start_second) {
    const int64_t elapsed = ElapsedSeconds(clock_.NowMs(), start_second);
    sink_.ShowRate(std::to_string(SendRate(count, elapsed)));
    sink_.Status(std::string(kBytesUploadedText) + std::to_string(count) + std::string(kInText) +
                 std::to_string(elapsed) + std::string(kSecondsText));
}

// Hands `data` to the connection, a pause before every attempt, until all of it is accepted:
// a send that takes only part of a chunk is completed, not skipped. False on an error, a
// closed connection or an abort. With `count`, each accepted piece is counted and shown.
bool TransferEngine::Deliver(uint64_t upload, std::string_view data, int64_t* count,
                             int64_t start_second) {
    while (!data.empty()) {
        clock_.SleepMs(kSendPauseMs);
        if (Interrupted(upload))
            return false;
        const net::Readiness ready = upload_connection_.Poll();
        if (ready.error)
            return false;
        if (!ready.writable)
            continue;
        const int64_t accepted = upload_connection_.SendSome(data);
        if (accepted < 0)
            return false;
        if (accepted == 0)
            continue;  // would block after all: wait for room again
        data.remove_prefix(static_cast<size_t>(accepted));
        if (count) {
            *count += accepted;
            ShowUploadProgress(*count, start_second);
        }
    }
    return true;
}

bool TransferEngine::SendFile(uint64_t upload, const std::string& path, const std::string& entry) {
    if (path.size() > kFieldSize) {
        sink_.Log(std::string(kPathTooLongText));
        return false;
    }
    files::Reader file;
    const std::optional<uint64_t> size = files::Size(path);
    if (!size || !file.Open(path)) {
        sink_.Log(std::string(kCannotReadFileText) + path);
        return false;
    }
    sink_.Log(std::string(kSelectionText) + std::string(kCrLf) + std::string(kFileNameLabel) +
              LastPathComponent(path) + std::string(kCrLf) + std::string(kFileSizeLabel) +
              std::to_string(*size) + std::string(kBytesDotText) + std::string(kCrLf));
    const std::string header = EncodeTransferHeader(path, *size);

    net::TcpSocket connection;
    if (!connection.Open()) {
        sink_.Log(std::string(kCouldNotAccessSocketText));
        return false;
    }
    upload_connection_ = std::move(connection);
    upload_connection_.SetNonBlocking();
    const std::string destination = EntryDestination(entry, resolver_);
    // Without a destination nothing is started; the check below then fails as for a refusal
    // (a socket never connected reads as writable on Linux, so it is not asked).
    const bool started =
        !destination.empty() && upload_connection_.StartConnect(destination, options_.port);
    clock_.SleepMs(kConnectWaitMs);
    const net::Readiness connected =
        !started || Interrupted(upload) ? net::Readiness{} : upload_connection_.Poll();
    if (connected.error || !connected.writable) {
        sink_.Log(std::string(kCrLf) + std::string(kUnableToEstablishText) + std::string(kCrLf) +
                  std::string(kTryLaterText));
        sink_.Status(std::string(kFtpReadyText));
        return false;
    }

    const int64_t first = upload_connection_.SendSome(header);
    if (first < 0 || !Deliver(upload, std::string_view(header).substr(first), nullptr, 0)) {
        sink_.Log(std::string(kInitialWriteFailedText));
        sink_.Log(std::string(kRemoteStoppedText));
        return false;
    }

    const int64_t start_second = StartSecond(clock_.NowMs());
    int64_t count = 0;
    uint64_t remaining = *size;
    while (remaining > 0) {
        const std::optional<std::string> chunk =
            file.Next(static_cast<size_t>(std::min<uint64_t>(remaining, kSendChunkSize)));
        // A file that shrank or cannot be read any more ends short of its announced size.
        if (!chunk || chunk->empty() || !Deliver(upload, *chunk, &count, start_second)) {
            sink_.Log(std::string(kRemoteStoppedText));
            return false;
        }
        remaining -= chunk->size();
    }
    // The connection stays open: the next upload, an abort or the engine's end closes it.
    sink_.Log(std::string(kUploadCompletedText) + std::string(kCrLf));
    return true;
}
