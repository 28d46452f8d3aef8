// How the updater judges a provider's reply: plain substring tests over the data window's text.
#include "ipkeep/reply_judgement.h"

#include <string>

#include "ipkeep/config_files.h"
#include "ipkeep/texts.h"

using namespace ipkeep;

namespace {

// No-IP's result codes, in the order they are tested.
constexpr std::string_view kNoIpCodeTexts[] = {
    kStatusNoChange, kStatusUpdated, kStatusBadHostName, kStatusBadPassword, kStatusBadUserName,
};

bool Contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

}  // namespace

std::optional<std::string_view> JudgeReply(std::string_view mode, std::string_view host_name,
                                           std::string_view data_window) {
    std::optional<std::string_view> verdict;
    if (IsDynDnsMode(mode)) {
        if (Contains(data_window, kDynDnsNoChangeWord))
            verdict = kStatusNoChange;
        if (Contains(data_window, kDynDnsGoodWord))
            verdict = kStatusUpdated;
        return verdict;
    }
    // Plain substring tests: "myhost:12" contains "myhost:1" and so reads as Updated!.
    for (size_t code = 0; code < std::size(kNoIpCodeTexts); ++code) {
        const std::string word = std::string(host_name) + ":" + std::to_string(code);
        if (Contains(data_window, word))
            verdict = kNoIpCodeTexts[code];
    }
    return verdict;
}
