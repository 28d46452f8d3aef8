// Control ids and resource names of the wave recorder.
#pragma once

#define kNullWaveResource "NULL_WAV"

#ifndef RC_INVOKED
inline constexpr int kAlertsId = 101;
inline constexpr int kFolderId = 102;
inline constexpr int kFileNameId = 103;
inline constexpr int kRecWavId = 104;
inline constexpr int kEndRecId = 105;
inline constexpr int kPlayId = 106;
inline constexpr int kStopId = 107;
inline constexpr int kStatusBarId = 108;
#endif
