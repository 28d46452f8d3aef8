// Control ids of the installer's window.
#pragma once

inline constexpr int kProgressId = 101;
inline constexpr int kFolderId = 102;
inline constexpr int kFolderLabelId = 103;
inline constexpr int kBrowseLabelId = 104;
inline constexpr int kBrowseId = 105;
inline constexpr int kInstallLabelId = 106;
inline constexpr int kInstallId = 107;
