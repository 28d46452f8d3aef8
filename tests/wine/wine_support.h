// What every Wine suite needs around the driver: a fresh folder per test and the built programs.
#pragma once

#include <string>

namespace wine_support {

// A fresh folder under the temporary folder, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The Windows path, ending in "\".
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

// Makes a fresh folder under the temporary folder: its path ending in "\", or empty.
std::string MakeTempFolder();
// Removes a folder (path ending in "\") with everything in it.
void RemoveTree(const std::string& folder);

// The full path of a built program beside the running test ("upgrade.exe" -> "Z:\...\upgrade.exe").
std::string BuiltProgram(const std::string& file_name);

// Where a suite saves a screenshot for a person to look at: QB_SCREENSHOT_DIR (a Unix folder,
// set by tools/wine-test.sh) + name, or empty when it is not set.
std::string ScreenshotPath(const std::string& name);

// The whole file, or empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

}  // namespace wine_support
