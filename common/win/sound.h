// Sounds played without waiting: wave files and wave resources of the program.
#pragma once

#include <string>

// Plays a wave file once; a busy sound device or a missing file plays nothing.
void PlayWaveFile(const std::string& path);

// Plays the program's wave resource `name` (resource type WAVE) in the same way.
void PlayWaveResource(const std::string& name);
