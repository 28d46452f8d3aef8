// Sounds played without waiting: wave files and wave resources of the program.
#include "common/win/sound.h"

#include <windows.h>
// mmsystem.h needs windows.h before it.
#include <mmsystem.h>

namespace {
// Never the system's default sound instead: a missing sound stays silent.
constexpr DWORD kAsyncFlags = SND_ASYNC | SND_NOWAIT | SND_NODEFAULT;
}  // namespace

void PlayWaveFile(const std::string& path) {
    PlaySoundA(path.c_str(), nullptr, SND_FILENAME | kAsyncFlags);
}

void PlayWaveResource(const std::string& name) {
    PlaySoundA(name.c_str(), GetModuleHandleA(nullptr), SND_RESOURCE | kAsyncFlags);
}
