// `TransferEngine::ReceiveOneFile`: header, data phase with its time-out, and the file.
#include <optional>
#include <string>

#include "common/files.h"
#include "common/line_split.h"
#include "common/text.h"
#include "sendfile/received_name.h"
#include "sendfile/texts.h"
#include "sendfile/transfer_engine.h"
#include "sendfile/transfer_figures.h"
#include "sendfile/transfer_header.h"

using namespace sendfile;

namespace {

// The file a download streams into, beside its target in the receive folder: only a complete
// file takes the target's name, so an older file is replaced by a whole one or not at all, and
// a file of any size costs no memory. Removed unless committed.
class PartFile {
  public:
    explicit PartFile(const std::string& folder) {
        // Never take over an existing file: a stale part file just makes the next name be tried.
        for (int i = 1; i <= kPartFileAttempts && !writer_.IsOpen(); ++i) {
            path_ = folder + files::kPathSeparator + "~sendfile" + std::to_string(i) + ".part";
            writer_.CreateNew(path_);
        }
        created_ = writer_.IsOpen();
        writing_ = created_;
    }
    ~PartFile() {
        writer_.Close();
        if (created_)
            files::Remove(path_);
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    // A failed write (a full disk) is not told at once: the download runs on and the file is
    // lost at the end without a message, as when the folder is missing.
    void Write(std::string_view data) {
        if (writing_ && !writer_.Write(data))
            writing_ = false;
    }

    // Gives the complete file its name, replacing a file of that name.
    bool Commit(const std::string& target) {
        writer_.Close();
        if (!writing_ || !files::Replace(path_, target))
            return false;
        created_ = false;
        return true;
    }

  private:
    files::Writer writer_;
    std::string path_;
    bool created_ = false;  // the part file exists and is ours to remove
    bool writing_ = false;  // every byte so far is in it
};

}  // namespace

void TransferEngine::ReceiveOneFile(net::TcpSocket connection, const std::string& folder) {
    ReceiveInto(connection, TrimSpaces(folder));
    // The sender never reads, so nothing is lost by closing whatever the outcome.
    connection.Close();
}

void TransferEngine::LostConnection() {
    sink_.Log(std::string(kLostConnectionText));
    sink_.Status(std::string(kMonitoringText));
}

void TransferEngine::ShowDownloadProgress(int64_t count, int64_t start_second) {
    const int64_t elapsed = ReceiverSeconds(ElapsedSeconds(clock_.NowMs(), start_second));
    sink_.ShowRate(std::to_string(ReceiveRate(count, elapsed)));
    sink_.Status(std::string(kTotalBytesRecvText) + std::to_string(count) + std::string(kInText) +
                 std::to_string(elapsed) + std::string(kSecondsText));
}

void TransferEngine::ReceiveInto(net::TcpSocket& connection, const std::string& folder) {
    const std::unique_ptr<TransferLink> link = LinkOf(connection);
    if (!Pause(kHeaderDelayMs))
        return;
    if (!link->Wait(false, 0).readable)
        return LostConnection();
    // A peer that closed at once gives an empty header, which is not a failure.
    char first[kHeaderSize];
    size_t first_size = 0;
    const net::TcpSocket::ReceiveStatus header_status =
        link->ReceiveInto(first, sizeof first, &first_size);
    if (header_status == net::TcpSocket::ReceiveStatus::kFailed ||
        header_status == net::TcpSocket::ReceiveStatus::kWouldBlock) {
        return LostConnection();
    }
    const TransferHeader header = DecodeTransferHeader(std::string_view(first, first_size));
    const std::string file_name = LastPathComponent(header.name);
    if (!IsSafeFileName(file_name)) {
        sink_.Log(std::string(kRefusedNameText) + header.name);
        sink_.Status(std::string(kMonitoringText));
        return;
    }

    PartFile part(folder);
    std::string buffer(options_.paced ? kReceiveChunkSize : kPieceSize, '\0');
    int64_t count = 0;
    const int64_t start_second = StartSecond(clock_.NowMs());
    ReportPacer shown(options_.paced);
    const auto show_pending = [&] {
        if (shown.TakePending())
            ShowDownloadProgress(count, start_second);
    };
    std::string countdown;  // the silence status shown last
    while (count < header.size) {
        const uint64_t silence_start = clock_.NowMs();
        for (;;) {
            size_t got = 0;
            net::TcpSocket::ReceiveStatus status = net::TcpSocket::ReceiveStatus::kWouldBlock;
            if (options_.paced) {
                if (!Pause(kReceivePauseMs))
                    return;
                if (link->Wait(false, 0).readable)
                    status = link->ReceiveInto(buffer.data(), buffer.size(), &got);
            } else {
                if (shutting_down_)
                    return;
                status = link->ReceiveInto(buffer.data(), buffer.size(), &got);
                if (status == net::TcpSocket::ReceiveStatus::kWouldBlock &&
                    link->Wait(false, kWaitSliceMs).readable) {
                    status = link->ReceiveInto(buffer.data(), buffer.size(), &got);
                }
                // A closed connection reads as ready at once: the countdown must not spin.
                if (status == net::TcpSocket::ReceiveStatus::kClosed && !Pause(kWaitSliceMs))
                    return;
            }
            if (status == net::TcpSocket::ReceiveStatus::kFailed) {
                show_pending();
                sink_.Log(std::string(kReceivedSocketLastErrorText));
                return LostConnection();
            }
            if (status == net::TcpSocket::ReceiveStatus::kData) {
                part.Write(std::string_view(buffer.data(), got));
                count += static_cast<int64_t>(got);
                if (shown.Changed(clock_.NowMs()))
                    ShowDownloadProgress(count, start_second);
                countdown.clear();
                break;
            }
            // Not readable, or the sender has closed: silence.
            show_pending();
            const uint64_t silence_ms = clock_.NowMs() - silence_start;
            if (silence_ms < static_cast<uint64_t>(kDataTimeoutSeconds) * 1000) {
                std::string text = std::string(kWaitingOnDataText) + std::string(kSecToAbortText) +
                                   std::to_string(SecondsLeft(silence_ms));
                if (text != countdown) {
                    sink_.Status(text);
                    countdown = std::move(text);
                }
                continue;
            }
            sink_.Log(std::string(kDownloadAbortedText) + std::string(kCrLf) +
                      std::string(kFileWasText) + header.size_text +
                      std::string(kBytesButOnlyText) + std::string(kCrLf) + std::to_string(count) +
                      std::string(kBytesWereReceivedText) + std::string(kCrLf));
            return;
        }
    }
    show_pending();

    sink_.Log(std::string(kReceivedText) + header.size_text + std::string(kBytesInFolderText));
    sink_.Log(folder + std::string(kFolderSeparator) + file_name + std::string(kCrLf));
    const std::string path = folder + files::kPathSeparator + file_name;
    if (part.Commit(path))
        sink_.FileReceived(path, header.extension);
}
