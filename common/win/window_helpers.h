// Small window-thread helpers shared by the front ends.
#pragma once

#include <functional>
#include <string>
#include <utility>

// The folder of the running program, from its own command line, ending in "\".
std::string OwnProgramFolder();

// Handles every window message waiting in this thread's queue, then returns. False when it met
// WM_QUIT (left in the queue for the main loop). With `changed`: set to true when one of the
// messages may have changed something, that is any but the caret's blinking and repaints (a
// quit among them).
bool PumpMessages(bool* changed = nullptr);

// Waits `ms` milliseconds while letting this thread's window messages through.
void PumpingSleep(unsigned ms);

// Runs `work` on a thread of its own and lets this thread's window messages through until it
// has returned: for a call that may block for seconds (a name look-up) made on a window thread.
void RunWhilePumping(const std::function<void()>& work);

// The same for a call with a result.
template <typename Call>
auto CallWhilePumping(Call call) -> decltype(call()) {
    decltype(call()) result{};
    RunWhilePumping([&] { result = call(); });
    return result;
}
