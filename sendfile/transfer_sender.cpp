// `TransferEngine::SendOneFile`: the header and the file on a connection of its own.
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
    uint64_t cancels = 0;
    {
        std::lock_guard lock(upload_mutex_);
        // Every file travels on a connection of its own.
        upload_connection_.Close();
        upload_running_ = true;
        cancels = cancels_;
    }
    const bool sent = SendFile(cancels, path, entry);
    std::lock_guard lock(upload_mutex_);
    upload_running_ = false;
    if (!sent || cancels != cancels_)
        upload_connection_.Close();
    return sent;
}

bool TransferEngine::Interrupted(uint64_t cancels) const {
    return cancels != cancels_ || shutting_down_;
}

struct TransferEngine::Progress {
    int64_t count = 0;
    int64_t start_second = 0;
    ReportPacer shown;
};

void TransferEngine::ShowUploadProgress(uint64_t cancels, int64_t count, int64_t start_second) {
    std::lock_guard lock(upload_mutex_);
    if (cancels != cancels_)
        return;  // an abort has shown its own texts
    const int64_t elapsed = ElapsedSeconds(clock_.NowMs(), start_second);
    sink_.ShowRate(std::to_string(SendRate(count, elapsed)));
    sink_.Status(std::string(kBytesUploadedText) + std::to_string(count) + std::string(kInText) +
                 std::to_string(elapsed) + std::string(kSecondsText));
}

// Hands `data` to the connection until all of it is taken: a send that takes only part of it
// goes on with the rest. Paced, a pause comes before every attempt; otherwise the connection is
// only waited for when it is full. False on an error, a closed connection or a cancel. With
// `progress`, each accepted piece is counted and shown as its pacer allows.
bool TransferEngine::Deliver(TransferLink& link, uint64_t cancels, std::string_view data,
                             Progress* progress) {
    while (!data.empty()) {
        if (options_.paced) {
            clock_.SleepMs(kSendPauseMs);
            if (Interrupted(cancels))
                return false;
            const net::Readiness ready = link.Wait(true, 0);
            if (ready.error)
                return false;
            if (!ready.writable)
                continue;
        } else if (Interrupted(cancels)) {
            return false;
        }
        const int64_t accepted = link.SendSome(data);
        if (accepted < 0)
            return false;
        if (accepted == 0) {
            // Full: wait for room, a slice at a time so that a cancel is seen.
            if (!options_.paced && link.Wait(true, kWaitSliceMs).error)
                return false;
            continue;
        }
        data.remove_prefix(static_cast<size_t>(accepted));
        if (progress) {
            progress->count += accepted;
            if (progress->shown.Changed(clock_.NowMs()))
                ShowUploadProgress(cancels, progress->count, progress->start_second);
        }
    }
    return true;
}

bool TransferEngine::SendFile(uint64_t cancels, const std::string& path, const std::string& entry) {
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
    connection.SetNonBlocking();
    const std::string destination = EntryDestination(entry, resolver_);
    // Without a destination nothing is started; the check below then fails as for a refusal
    // (a socket never connected reads as writable on Linux, so it is not asked).
    const bool started =
        !destination.empty() && connection.StartConnect(destination, options_.port);
    {
        std::lock_guard lock(upload_mutex_);
        upload_connection_ = std::move(connection);
    }
    std::unique_ptr<TransferLink> link = LinkOf(upload_connection_);
    clock_.SleepMs(kConnectWaitMs);
    const net::Readiness connected =
        !started || Interrupted(cancels) ? net::Readiness{} : upload_connection_.Poll();
    if (connected.error || !connected.writable) {
        sink_.Log(std::string(kCrLf) + std::string(kUnableToEstablishText) + std::string(kCrLf) +
                  std::string(kTryLaterText));
        sink_.Status(std::string(kFtpReadyText));
        return false;
    }

    // The header goes to one send call; should that take only part of it, the rest follows.
    const int64_t first = link->SendSome(header);
    if (first < 0 || !Deliver(*link, cancels, std::string_view(header).substr(first), nullptr)) {
        sink_.Log(std::string(kInitialWriteFailedText));
        sink_.Log(std::string(kRemoteStoppedText));
        return false;
    }

    Progress progress{0, StartSecond(clock_.NowMs()), ReportPacer(options_.paced)};
    const size_t piece = options_.paced ? kSendChunkSize : kPieceSize;
    std::string buffer(static_cast<size_t>(std::min<uint64_t>(*size, piece)), '\0');
    uint64_t remaining = *size;
    bool delivered = true;
    while (remaining > 0 && delivered) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(remaining, piece));
        const std::optional<size_t> got = file.ReadInto(buffer.data(), want);
        // A file that shrank or cannot be read any more ends short of its announced size.
        delivered = got && *got > 0 &&
                    Deliver(*link, cancels, std::string_view(buffer.data(), *got), &progress);
        if (delivered)
            remaining -= *got;
    }
    if (progress.shown.TakePending())
        ShowUploadProgress(cancels, progress.count, progress.start_second);
    if (!delivered) {
        sink_.Log(std::string(kRemoteStoppedText));
        return false;
    }
    // The connection stays open: the next upload, an abort or the engine's end closes it.
    sink_.Log(std::string(kUploadCompletedText) + std::string(kCrLf));
    return true;
}
