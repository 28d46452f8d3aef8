// Swapping a downloaded messenger into place and starting it again.
#pragma once

#include <cstdint>
#include <string>

// What the swap needs from the platform.
class UpgradeHost {
public:
    virtual ~UpgradeHost() = default;

    // Shows `text` in the helper's report box and returns once the user has pressed OK.
    virtual void Report(const std::string& text) = 0;

    // Lets pending window messages through, then pauses for `ms` milliseconds.
    virtual void Pause(uint32_t ms) = 0;

    // True while another process holds the file (a messenger still running from it), so that
    // it cannot be replaced yet.
    virtual bool IsInUse(const std::string& path) = 0;

    // Starts a program by its command line and returns without waiting.
    virtual void Start(const std::string& command_line) = 0;
};

// How long the swap waits for a messenger that is still closing, and how often it looks.
inline constexpr uint32_t kInUseWaitMs = 5000;
inline constexpr uint32_t kInUseStepMs = 100;
// The pause after each file operation, letting window messages through.
inline constexpr uint32_t kSettleMs = 100;

enum class UpgradeResult {
    kSwapped,        // quibbly.exe now holds what quibbly.upg held
    kNoProgram,      // no quibbly.exe in the folder
    kNoNewProgram,   // quibbly.upg missing or empty: the old program is kept
    kStillRunning,   // the old program stayed in use: nothing changed
    kRenameFailed,   // a rename failed: the old program was put back
};

// Runs the whole helper over `folder` (ending in "\"), from the first box to the restart of
// "QUIBBLY.EXE". The folder is never left without a messenger program.
UpgradeResult RunUpgrade(const std::string& folder, UpgradeHost& host);
