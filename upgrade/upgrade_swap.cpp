// Swapping a downloaded messenger into place and starting it again.
#include "upgrade/upgrade_swap.h"

#include <optional>

#include "common/files.h"
#include "upgrade/texts.h"

using namespace upgrade;

namespace {

bool WaitUntilFree(const std::string& path, UpgradeHost& host) {
    for (uint32_t waited = 0; host.IsInUse(path); waited += kInUseStepMs) {
        if (waited >= kInUseWaitMs) return false;
        host.Pause(kInUseStepMs);
    }
    return true;
}

// Renames the old program aside, the new one into place, and the old one back when the second
// rename fails, so that a messenger program is always there.
UpgradeResult Swap(const std::string& folder, UpgradeHost& host) {
    const std::string program = folder + std::string(kProgramFile);
    const std::string upgrade = folder + std::string(kUpgradeFile);
    const std::string aside = folder + std::string(kAsideFile);

    if (!WaitUntilFree(program, host)) return UpgradeResult::kStillRunning;
    files::Remove(aside);
    if (!files::Rename(program, aside)) return UpgradeResult::kStillRunning;
    host.Pause(kSettleMs);
    if (!files::Rename(upgrade, program)) {
        files::Rename(aside, program);
        return UpgradeResult::kRenameFailed;
    }
    host.Pause(kSettleMs);
    files::Remove(aside);
    return UpgradeResult::kSwapped;
}

UpgradeResult HandOver(const std::string& folder, UpgradeHost& host) {
    if (!files::IsFile(folder + std::string(kProgramFile))) {
        host.Report(std::string(kUpgradeFailed));
        return UpgradeResult::kNoProgram;
    }
    const std::optional<std::string> upgrade = files::Read(folder + std::string(kUpgradeFile));
    if (!upgrade || upgrade->empty()) {
        host.Report(std::string(kUpgradeNoNewProgram));
        return UpgradeResult::kNoNewProgram;
    }
    host.Report(std::string(kUpgradeComplete));
    return Swap(folder, host);
}

}  // namespace

UpgradeResult RunUpgrade(const std::string& folder, UpgradeHost& host) {
    const UpgradeResult result = HandOver(folder, host);
    host.Start("\"" + folder + std::string(kRestartFile) + "\"");
    return result;
}
