// A console harness for trying engines by hand: starts one engine on a port with an identity,
// reads commands from standard input and prints every notification.
//   voxling_harness <identity> <port> [ask|accept|refuse|ignore]
// Commands: dial <address>, answer, refuse, hangup, sms <address> <text>, server <address>,
//           status, parties, quit
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "voxling/engine.h"

namespace {

using namespace voxling;

// Prints notifications as they come; the harness has no window to wait for.
class PrintingSink final : public NotificationSink {
  public:
    void Notify(Notification n, int argument) override {
        std::printf("notification %d (%d)\n", static_cast<int>(n), argument);
        std::fflush(stdout);
    }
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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: voxling_harness <identity> <port> [ask|accept|refuse|ignore]\n");
        return 2;
    }
    PrintingSink sink;
    EngineServices services;
    services.sink = &sink;
    Engine engine(services);
    EngineSettings settings;
    settings.identity = argv[1];
    settings.port = static_cast<uint16_t>(std::stoi(argv[2]));
    settings.answer_mode = ModeOf(argc > 3 ? argv[3] : "ask");
    if (!engine.Start(settings)) {
        std::fprintf(stderr, "Error binding socket\n");
        return 1;
    }
    std::printf("listening on %u\n", engine.Port());
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command, argument;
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
        } else if (command == "quit") {
            break;
        }
        std::fflush(stdout);
    }
    engine.Stop();
    return 0;
}
