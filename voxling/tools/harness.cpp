// A console harness for trying engines by hand: starts one engine on a port with an identity,
// reads commands from standard input and prints every notification.
//   voxling_harness [--sound] <identity> <port> [ask|accept|refuse|ignore]
// --sound (Windows only) gives the engine the real microphone, wave outputs and ACM codecs;
// without it voice is neither captured nor played.
// Commands: dial <address>, answer, refuse, hangup, sms <address> <text>, server <address>,
//           status, parties, stats, sleep <ms>, waitfor <notification> <ms>, quit
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "voxling/engine.h"
#ifdef _WIN32
#include "voxling/win_audio/win_audio.h"
#endif

namespace {

using namespace voxling;

constexpr int kLongestWaitMs = 120000;  // a script's waits end even when nothing comes

// Prints notifications as they come, and remembers which have come for `waitfor`; the harness
// has no window to wait for.
class PrintingSink final : public NotificationSink {
  public:
    void Notify(Notification n, int argument) override {
        std::lock_guard lock(mutex_);
        std::printf("notification %d (%d)\n", static_cast<int>(n), argument);
        std::fflush(stdout);
        seen_.insert(static_cast<int>(n));
        changed_.notify_all();
    }
    bool WaitFor(int n, int timeout_ms) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                 [&] { return seen_.count(n) > 0; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<int> seen_;
};

AnswerMode ModeOf(const std::string& text) {
    if (text == "accept")
        return AnswerMode::kAccept;
    if (text == "refuse")
        return AnswerMode::kRefuse;
    if (text == "ignore")
        return AnswerMode::kIgnore;
    return AnswerMode::kAsk;
}

int Milliseconds(const std::string& text) {
    const int ms = std::atoi(text.c_str());
    return ms < 0 ? 0 : (ms > kLongestWaitMs ? kLongestWaitMs : ms);
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    const bool sound = argc > 1 && std::strcmp(argv[1], "--sound") == 0;
    if (sound)
        ++first;
    if (argc - first < 2) {
        std::fprintf(stderr,
                     "usage: voxling_harness [--sound] <identity> <port> "
                     "[ask|accept|refuse|ignore]\n");
        return 2;
    }
    PrintingSink sink;
    EngineServices services;
    services.sink = &sink;
#ifdef _WIN32
    WinAudio audio;
    if (sound)
        audio.Provide(services, nullptr);
#else
    if (sound) {
        std::fprintf(stderr, "--sound: no sound devices in this build\n");
        return 2;
    }
#endif
    Engine engine(services);
    EngineSettings settings;
    settings.identity = argv[first];
    settings.port = static_cast<uint16_t>(std::atoi(argv[first + 1]));
    settings.answer_mode = ModeOf(argc > first + 2 ? argv[first + 2] : "ask");
    if (!engine.Start(settings)) {
        std::fprintf(stderr, "Error binding socket\n");
        return 1;
    }
    std::printf("listening on %u\n", engine.Port());
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command, argument, more;
        in >> command >> argument;
        if (command == "dial") {
            std::printf("dial: %d\n", engine.Dial(argument));
        } else if (command == "answer" || command == "refuse") {
            engine.Answer(command == "answer");
        } else if (command == "hangup") {
            engine.Hangup({}, kHangupNormal);
        } else if (command == "sms") {
            std::string text;
            std::getline(in, text);
            std::printf("sms: %d\n",
                        engine.SendShortMessage(argument, text.substr(text.empty() ? 0 : 1)));
        } else if (command == "server") {
            std::printf("server: %s\n", engine.SetServer(argument) ? "set" : "not found");
        } else if (command == "status") {
            std::printf("%s\n", engine.StatusText().c_str());
        } else if (command == "parties") {
            for (const PartyInfo& p : engine.Parties().Snapshot())
                std::printf("%s %s:%u%s\n", p.name.c_str(), p.address.Dotted().c_str(),
                            p.address.port, p.active ? " active" : "");
        } else if (command == "stats") {
            // Traffic in bytes per second, and each party's buffered delay (-1: not playing).
            std::printf("stats tx=%d rx=%d transmitting=%d", engine.TrafficRate(true),
                        engine.TrafficRate(false), engine.Transmitting() ? 1 : 0);
            engine.Parties().ForEachSink(
                [](VoiceSink& s) { std::printf(" delay=%d", s.DelayMs()); });
            std::printf("\n");
        } else if (command == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds(argument)));
        } else if (command == "waitfor") {
            in >> more;
            const bool came = sink.WaitFor(std::atoi(argument.c_str()), Milliseconds(more));
            std::printf("waitfor %s: %s\n", argument.c_str(), came ? "came" : "timed out");
        } else if (command == "quit") {
            break;
        }
        std::fflush(stdout);
    }
    engine.Stop();
    return 0;
}
