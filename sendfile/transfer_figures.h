// The figures both roles show while a file moves: seconds, rates and the time-out countdown.
// Every rounding goes to the nearest whole number, a half to the even neighbour.
#pragma once

#include <cstdint>

// A transfer's start: the clock's milliseconds as whole seconds.
int64_t StartSecond(uint64_t now_ms);

// The clock's seconds (with fraction) since the start second.
int64_t ElapsedSeconds(uint64_t now_ms, int64_t start_second);

// The receiver's elapsed seconds, as its rate and its status use them: 0 counts as 1.
int64_t ReceiverSeconds(int64_t elapsed_seconds);

// Bytes per second for the receiver: an elapsed time of 0 counts as 1.
int64_t ReceiveRate(int64_t count, int64_t elapsed_seconds);

// Bytes per second for the sender: 0 when no whole second has passed or below 1.
int64_t SendRate(int64_t count, int64_t elapsed_seconds);

// The seconds the receiver still waits after `silence_ms` without data.
int64_t SecondsLeft(uint64_t silence_ms);

// When a transfer's figures reach the window: the first change at once, later ones at most
// every kReportIntervalMs, and the last one always (TakePending at the end). With `every`, each
// change is shown.
class ReportPacer {
  public:
    explicit ReportPacer(bool every) : every_(every) {}

    // The figures changed at `now_ms`: true when they are to be shown now.
    bool Changed(uint64_t now_ms);

    // True when a change has not been shown yet; from then on it counts as shown.
    bool TakePending();

  private:
    bool every_;
    bool shown_any_ = false;
    bool pending_ = false;
    uint64_t shown_at_ms_ = 0;
};
