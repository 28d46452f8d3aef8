// Section "Voxling" of a profile file held in memory, with GetPrivateProfileInt's reading of
// numbers and GetPrivateProfileString's buffer.
#pragma once

#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "voxling/settings.h"

class MemoryProfile final : public voxling::ProfileFile {
  public:
    int ReadInt(std::string_view key, int fallback) override {
        const auto it = keys.find(std::string(key));
        // A key whose value is empty reads as the fallback, like a missing key; otherwise atoi
        // takes the leading number, so "12ab" gives 12 and "x" gives 0.
        if (it == keys.end() || it->second.empty())
            return fallback;
        return std::atoi(it->second.c_str());
    }
    std::string ReadText(std::string_view key, std::string_view fallback) override {
        const auto it = keys.find(std::string(key));
        if (it == keys.end())
            return std::string(fallback);
        // The text is cut to kProfileTextBuffer - 1 characters, leaving room for the terminating
        // zero; unlike ReadInt, an empty value comes back as "" and not as the fallback.
        return it->second.substr(0, voxling::kProfileTextBuffer - 1);
    }
    void WriteText(std::string_view key, std::string_view value) override {
        keys[std::string(key)] = std::string(value);
    }
    std::map<std::string, std::string> keys;
};
