// Small window-thread helpers shared by the front ends.
#pragma once

#include <string>

// The folder of the running program, from its own command line, ending in "\".
std::string OwnProgramFolder();

// Handles every window message waiting in this thread's queue, then returns.
void PumpMessages();

// Waits `ms` milliseconds while letting this thread's window messages through.
void PumpingSleep(unsigned ms);
