// Drives one transfer between two copies of the file transfer tool under Wine, as a user would:
// the receiver's folder box set and Recv pressed, the file typed into the sender's open dialog.
// Prints the seconds from the dialog's Enter to the receiver's "Received" line, the rate, and
// the longest time either window took to answer a message meanwhile (asked every 50 ms).
//   sendfile_bench RECEIVER_FOLDER SENDER_FOLDER INBOX FILE BYTES
// Windows paths; each folder holds a sendfile.exe and a loopback address book. Run by
// tests/bench/sendfile_wine_bench.sh; not a test.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "sendfile/win/ids.h"
#include "tests/driver/driver.h"

namespace {

constexpr char kTitle[] = "SENDFILE v2.1.1 - Quibbly file transfer";
constexpr DWORD kStartWaitMs = 30000;
constexpr int kFileNameBoxId = 0x47C;  // the open dialog's file-name box
constexpr DWORD kAskEveryMs = 50;

int Fail(const std::string& what) {
    std::fprintf(stderr, "sendfile_bench: %s\n", what.c_str());
    return 1;
}

// The longest answer to WM_NULL of each window while it runs.
class AnswerWatch {
  public:
    AnswerWatch(HWND first, HWND second)
        : thread_([this, first, second] {
              while (!stop_) {
                  Ask(first, longest_[0]);
                  Ask(second, longest_[1]);
                  Sleep(kAskEveryMs);
              }
          }) {}
    ~AnswerWatch() { Stop(); }
    void Stop() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    DWORD longest(int i) const { return longest_[i]; }
    int asked() const { return asked_; }

  private:
    void Ask(HWND window, std::atomic<DWORD>& longest) {
        const DWORD start = GetTickCount();
        DWORD_PTR ignored = 0;
        SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);
        longest = std::max<DWORD>(longest, GetTickCount() - start);
        ++asked_;
    }

    std::atomic<bool> stop_{false};
    std::atomic<DWORD> longest_[2] = {0, 0};
    std::atomic<int> asked_{0};
    std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6)
        return Fail("usage: sendfile_bench RECEIVER_FOLDER SENDER_FOLDER INBOX FILE BYTES");
    const std::string receiver_folder = argv[1];
    const std::string sender_folder = argv[2];
    const std::string inbox = argv[3];
    const std::string file = argv[4];
    const std::string bytes = argv[5];

    driver::Process receiver;
    if (!receiver.Start(receiver_folder + "\\sendfile.exe", {}, receiver_folder))
        return Fail("the receiver did not start");
    HWND receiving = driver::WaitWindow(kTitle, kStartWaitMs, receiver.pid());
    if (!receiving)
        return Fail("no receiver window");
    driver::SetText(driver::FindChildById(receiving, kFolderBoxId), inbox);
    driver::Click(driver::FindChildById(receiving, kRecvButtonId));
    if (!driver::WaitStatusText(driver::FindChildById(receiving, kStatusBarId), 0, "Monitoring..."))
        return Fail("the receiver does not listen");

    driver::Process sender;
    if (!sender.Start(sender_folder + "\\sendfile.exe", {}, sender_folder))
        return Fail("the sender did not start");
    HWND sending = driver::WaitWindow(kTitle, kStartWaitMs, sender.pid());
    if (!sending)
        return Fail("no sender window");
    std::printf("both windows stand\n");
    std::fflush(stdout);
    Sleep(2000);  // the script takes its idle memory figures now

    driver::Click(driver::FindChildById(sending, kSendButtonId), driver::Delivery::kPost);
    HWND dialog = driver::WaitMessageBox(sender.pid(), kStartWaitMs, "FT Folder Browser");
    if (!dialog)
        return Fail("no open dialog");
    HWND name_box = driver::FindChildById(dialog, kFileNameBoxId);
    driver::SetText(name_box, file);
    const DWORD start = GetTickCount();
    driver::SendKeys(name_box, "{ENTER}", driver::Delivery::kPost);
    driver::WaitGone(dialog);

    AnswerWatch watch(receiving, sending);
    const std::string done = "Received " + bytes + " bytes in Folder";
    HWND log = driver::FindChildById(receiving, kLogId);
    HWND status = driver::FindChildById(receiving, kStatusBarId);
    const DWORD limit_ms = 3600 * 1000;
    bool received = false;
    DWORD data_start = 0;  // when the receiver first showed a count: its data phase began
    while (!received && GetTickCount() - start < limit_ms) {
        Sleep(100);
        if (!data_start &&
            driver::StatusText(status).value_or("").rfind("Total Bytes Recv = ", 0) == 0) {
            data_start = GetTickCount();
        }
        received = driver::GetText(log).value_or("").find(done) != std::string::npos;
    }
    const DWORD end = GetTickCount();
    const double seconds = (end - start) / 1000.0;
    watch.Stop();
    if (!received)
        return Fail("the receiver did not log \"" + done + "\" within an hour");
    const double megabytes = std::strtod(bytes.c_str(), nullptr) / 1e6;
    std::printf("sendfile: %s bytes in %.2f s (from the dialog's Enter): %.1f MB/s\n",
                bytes.c_str(), seconds, megabytes / seconds);
    if (data_start) {
        // Less the protocol's own pauses (the sender's connection check, the receiver's poll and
        // its second before the header); measured to a tenth of a second.
        const double data_seconds = (end - data_start) / 1000.0 + 0.1;
        std::printf("data phase: about %.1f s: %.1f MB/s\n", data_seconds,
                    megabytes / data_seconds);
    }
    std::printf("longest answer meanwhile (%d asked): receiver %lu ms, sender %lu ms\n",
                watch.asked(), static_cast<unsigned long>(watch.longest(0)),
                static_cast<unsigned long>(watch.longest(1)));
    std::printf(
        "sender status: %s\n",
        driver::StatusText(driver::FindChildById(sending, kStatusBarId)).value_or("").c_str());
    std::printf(
        "receiver status: %s\n",
        driver::StatusText(driver::FindChildById(receiving, kStatusBarId)).value_or("").c_str());
    std::fflush(stdout);
    driver::PostClose(sending);
    driver::PostClose(receiving);
    sender.WaitExit(15000);
    receiver.WaitExit(15000);
    return 0;
}
