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

void TransferEngine::ReceiveInto(net::TcpSocket& connection, const std::string& folder) {
    if (!Pause(kHeaderDelayMs))
        return;
    if (!connection.Poll().readable)
        return LostConnection();
    // A peer that closed at once gives an empty header, which is not a failure.
    net::TcpSocket::Received first = connection.ReceiveSome(kHeaderSize);
    if (first.status == net::TcpSocket::ReceiveStatus::kFailed ||
        first.status == net::TcpSocket::ReceiveStatus::kWouldBlock) {
        return LostConnection();
    }
    const TransferHeader header = DecodeTransferHeader(first.data);
    const std::string file_name = LastPathComponent(header.name);
    if (!IsSafeFileName(file_name)) {
        sink_.Log(std::string(kRefusedNameText) + header.name);
        sink_.Status(std::string(kMonitoringText));
        return;
    }

    PartFile part(folder);
    int64_t count = 0;
    const int64_t start_second = StartSecond(clock_.NowMs());
    while (count < header.size) {
        const uint64_t silence_start = clock_.NowMs();
        for (;;) {
            if (!Pause(kReceivePauseMs))
                return;
            net::TcpSocket::Received got{net::TcpSocket::ReceiveStatus::kWouldBlock, {}};
            if (connection.Poll().readable)
                got = connection.ReceiveSome(kReceiveChunkSize);
            if (got.status == net::TcpSocket::ReceiveStatus::kFailed) {
                sink_.Log(std::string(kReceivedSocketLastErrorText));
                return LostConnection();
            }
            if (got.status == net::TcpSocket::ReceiveStatus::kData) {
                part.Write(got.data);
                count += static_cast<int64_t>(got.data.size());
                const int64_t elapsed =
                    ReceiverSeconds(ElapsedSeconds(clock_.NowMs(), start_second));
                sink_.ShowRate(std::to_string(ReceiveRate(count, elapsed)));
                sink_.Status(std::string(kTotalBytesRecvText) + std::to_string(count) +
                             std::string(kInText) + std::to_string(elapsed) +
                             std::string(kSecondsText));
                break;
            }
            // Not readable, or the sender has closed: silence.
            const uint64_t silence_ms = clock_.NowMs() - silence_start;
            if (silence_ms < static_cast<uint64_t>(kDataTimeoutSeconds) * 1000) {
                sink_.Status(std::string(kWaitingOnDataText) + std::string(kSecToAbortText) +
                             std::to_string(SecondsLeft(silence_ms)));
                continue;
            }
            sink_.Log(std::string(kDownloadAbortedText) + std::string(kCrLf) +
                      std::string(kFileWasText) + header.size_text +
                      std::string(kBytesButOnlyText) + std::string(kCrLf) + std::to_string(count) +
                      std::string(kBytesWereReceivedText) + std::string(kCrLf));
            return;
        }
    }

    sink_.Log(std::string(kReceivedText) + header.size_text + std::string(kBytesInFolderText));
    sink_.Log(folder + std::string(kFolderSeparator) + file_name + std::string(kCrLf));
    const std::string path = folder + files::kPathSeparator + file_name;
    if (part.Commit(path))
        sink_.FileReceived(path, header.extension);
}
