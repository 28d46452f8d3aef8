// The installer's steps: Browse, and Begin Install from the first question to "Run Quibbly Now?",
// written against the small set of operations the window and the disk provide.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What became of one operation on the disk.
struct StepOutcome {
    bool done = true;
    std::string reason;  // when not done: why, in the system's words

    static StepOutcome Done() { return {}; }
    static StepOutcome Failed(std::string why) { return {false, std::move(why)}; }
};

// The window and the disk as the installer's steps see them. Paths are Windows paths.
class InstallerHost {
public:
    virtual ~InstallerHost() = default;

    // True when `path` names a file; a folder of that name does not count.
    virtual bool IsFile(const std::string& path) = 0;
    virtual bool IsFolder(const std::string& path) = 0;
    // Creates one folder (its parent must exist).
    virtual StepOutcome MakeFolder(const std::string& path) = 0;
    // Writes the RCDATA resource `resource` whole, byte for byte, creating or replacing `path`.
    virtual StepOutcome WriteResource(std::string_view resource, const std::string& path) = 0;
    // Copies a file, replacing the target.
    virtual StepOutcome CopyFile(const std::string& from, const std::string& to) = 0;
    // The folders a desktop shortcut may go to, best first: the desktop every user sees, then
    // the user's own. A folder the system does not report is left out.
    virtual std::vector<std::string> DesktopFolders() = 0;

    // A Yes/No question titled `title`; true for Yes.
    virtual bool Ask(std::string_view question, std::string_view title) = 0;
    // A report with an OK button titled `title`; returns once it is closed.
    virtual void Report(std::string_view text, std::string_view title) = 0;
    // The folder dialog opening at `folder`: the chosen folder, or nothing when cancelled.
    virtual std::optional<std::string> ChooseFolder(const std::string& folder) = 0;
    virtual void SetFolderText(const std::string& text) = 0;
    // Empties the progress area.
    virtual void ClearProgress() = 0;
    // Adds `text` at the end of the progress area and repaints it at once.
    virtual void AppendProgress(std::string_view text) = 0;
    // Waits `ms` milliseconds while the window stays responsive.
    virtual void Pause(uint32_t ms) = 0;
    // Starts the program at `path` without waiting for it.
    virtual void StartProgram(const std::string& path) = 0;
};

inline constexpr uint32_t kOpeningPauseMs = 200;
inline constexpr uint32_t kFilePauseMs = 100;

// How a press of Begin Install ended.
enum class InstallEnd {
    kNotStarted,  // "Are you ready to Install?" answered No: nothing written, the window stays
    kNoFolder,    // the folder could not be made: nothing written, the window stays
    kFinished,    // the install ran to its last question: the installer ends
};

// Browse: a chosen folder replaces the folder text; a cancelled dialog says so.
void Browse(const std::string& folder_text, InstallerHost& host);

// Begin Install with the folder field's text, through "Run Quibbly Now?".
InstallEnd BeginInstall(std::string_view folder_text, InstallerHost& host);

// Only the default folder, written exactly so, gets the desktop shortcut.
bool GetsShortcut(std::string_view folder);
