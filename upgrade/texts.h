// Every text the upgrade helper shows.
#pragma once

#include <string_view>

namespace upgrade {

inline constexpr std::string_view kUpgradeTitle = "upgrade";
inline constexpr std::string_view kUpgradeCaption = "upgrade";
inline constexpr std::string_view kUpgradeComplete = "Upgrade is complete, click OK to continue!";
inline constexpr std::string_view kUpgradeFailed = "Upgrade failed! Contact Support";
inline constexpr std::string_view kUpgradeNoNewProgram =
    "Upgrade failed! The new program quibbly.upg is missing or empty; the current quibbly.exe "
    "is kept.";

// File names in the helper's folder. "QUIBBLY.EXE" is the same file as "quibbly.exe"; the
// restart names it in capitals.
inline constexpr std::string_view kProgramFile = "quibbly.exe";
inline constexpr std::string_view kUpgradeFile = "quibbly.upg";
inline constexpr std::string_view kAsideFile = "quibbly.old";
inline constexpr std::string_view kRestartFile = "QUIBBLY.EXE";

}  // namespace upgrade
