// "Voxling.ini" through the Windows profile functions.
#pragma once

#include <string>

#include "voxling/settings.h"

class IniProfile final : public voxling::ProfileFile {
  public:
    // `path`: the file's full path (the profile functions would look in the Windows folder for
    // a bare name).
    explicit IniProfile(std::string path) : path_(std::move(path)) {}
    int ReadInt(std::string_view key, int fallback) override;
    std::string ReadText(std::string_view key, std::string_view fallback) override;
    void WriteText(std::string_view key, std::string_view value) override;

  private:
    std::string path_;
};
