// The installer's steps: Browse, and Begin Install from the first question to "Run Quibbly Now?".
#include "qbsetup/installer.h"

#include "common/line_split.h"
#include "common/text.h"
#include "qbsetup/texts.h"

using namespace qbsetup;

namespace {

std::string InFolder(const std::string& folder, std::string_view name) {
    return folder + "\\" + std::string(name);
}

std::string Line(std::string_view text) { return std::string(text) + std::string(kCrLf); }

std::string NotWritten(std::string_view name, const std::string& folder, const StepOutcome& step) {
    return Line(std::string(name) + std::string(kNotWritten) + folder + ": " + step.reason);
}

// Rows 1 to 20 in order; true when every file that was written, was written.
bool WriteFiles(const std::string& folder, InstallerHost& host) {
    bool complete = true;
    for (const InstallRow& row : kInstallRows) {
        const std::string path = InFolder(folder, row.file_name);
        if (host.IsFile(path) && !host.Ask(row.question, kOverwriteTitle)) continue;
        const StepOutcome written = host.WriteResource(row.resource, path);
        if (!written.done) {
            host.AppendProgress(NotWritten(row.file_name, folder, written));
            complete = false;
            continue;
        }
        host.AppendProgress(Line(std::string(row.status) + folder));
        host.Pause(kFilePauseMs);
        if (row.file_name != kVoiceProgramFile) continue;
        // The messenger starts the voice program by this second name.
        const StepOutcome copied = host.CopyFile(path, InFolder(folder, kVoiceStartName));
        if (copied.done) {
            host.AppendProgress(Line(kVoiceCopied));
        } else {
            host.AppendProgress(Line(std::string(kVoiceNotCopied) + copied.reason));
            complete = false;
        }
    }
    return complete;
}

// The desktop every user sees, else the user's own when that one cannot be written.
bool WriteShortcut(InstallerHost& host) {
    StepOutcome written = StepOutcome::Failed("no Desktop folder found");
    for (const std::string& desktop : host.DesktopFolders()) {
        written = host.WriteResource(kShortcutResource, InFolder(desktop, kShortcutFile));
        if (written.done) break;
    }
    host.AppendProgress(written.done ? std::string(kShortcutCreated)
                                     : Line(std::string(kShortcutNotCreated) + written.reason));
    return written.done;
}

}  // namespace

bool GetsShortcut(std::string_view folder) { return folder == kDefaultFolder; }

void Browse(const std::string& folder_text, InstallerHost& host) {
    const std::optional<std::string> chosen = host.ChooseFolder(folder_text);
    if (chosen) {
        host.SetFolderText(*chosen);
    } else {
        host.Report(kBrowseCancelled, kReportTitle);
    }
}

InstallEnd BeginInstall(std::string_view folder_text, InstallerHost& host) {
    if (!host.Ask(kReadyQuestion, kReadyTitle)) return InstallEnd::kNotStarted;
    host.ClearProgress();
    const std::string folder = TrimSpaces(folder_text);
    // An empty folder text would put every file in the root of the current drive.
    if (folder.empty()) {
        host.AppendProgress(Line(std::string(kFolderCreatedStart) + std::string(kNoFolder) +
                                 std::string(kFolderNotCreated) + "type a folder first"));
        host.AppendProgress(kIncomplete);
        return InstallEnd::kNoFolder;
    }
    if (!host.IsFolder(folder)) {
        const StepOutcome made = host.MakeFolder(folder);
        if (!made.done) {
            // Nothing can be written without the folder: say so once, not once per file.
            host.AppendProgress(Line(std::string(kFolderCreatedStart) + folder +
                                     std::string(kFolderNotCreated) + made.reason));
            host.AppendProgress(kIncomplete);
            return InstallEnd::kNoFolder;
        }
        host.AppendProgress(
            Line(std::string(kFolderCreatedStart) + folder + std::string(kFolderCreatedEnd)));
    }
    host.AppendProgress(Line(std::string(kInstallingTo) + folder));
    host.Pause(kOpeningPauseMs);

    const bool upgrade = host.IsFile(InFolder(folder, kProgramFile));
    bool complete = WriteFiles(folder, host);
    if (!upgrade || host.Ask(kShortcutQuestion, kShortcutTitle)) {
        if (GetsShortcut(folder)) complete = WriteShortcut(host) && complete;
    }
    host.AppendProgress(complete ? kCompleted : kIncomplete);

    if (host.Ask(kRunQuestion, kRunTitle)) host.StartProgram(InFolder(folder, kProgramFile));
    return InstallEnd::kFinished;
}
