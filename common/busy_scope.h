// Holds a program's busy flag for the length of one command.
#pragma once

// Sets the flag for a command's whole run. The flag is one switch, not a counter: the end of any
// command clears it, whatever it was before.
class BusyScope {
public:
    explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyScope() { flag_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& flag_;
};
