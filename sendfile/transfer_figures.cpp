// The figures both roles show while a file moves: seconds, rates and the time-out countdown.
#include "sendfile/transfer_figures.h"

#include <cmath>
#include <utility>

#include "sendfile/transfer_constants.h"

using namespace sendfile;

namespace {

// nearbyint in the default rounding mode, which the programs never change: halves to even.
int64_t Round(double value) {
    return static_cast<int64_t>(std::nearbyint(value));
}

double Seconds(uint64_t ms) {
    return static_cast<double>(ms) / 1000.0;
}

}  // namespace

// Rounds the clock to whole seconds, a half to the even neighbour: 2500 ms gives 2 and 3500 ms
// gives 4.
int64_t StartSecond(uint64_t now_ms) {
    return Round(Seconds(now_ms));
}

// Keeps the fraction of now before subtracting the whole start second. For example, a start of 2
// with now at 4400 ms gives 2.4, which rounds to 2.
int64_t ElapsedSeconds(uint64_t now_ms, int64_t start_second) {
    return Round(Seconds(now_ms) - static_cast<double>(start_second));
}

int64_t ReceiverSeconds(int64_t elapsed_seconds) {
    return elapsed_seconds == 0 ? 1 : elapsed_seconds;
}

int64_t ReceiveRate(int64_t count, int64_t elapsed_seconds) {
    const int64_t divisor = ReceiverSeconds(elapsed_seconds);
    return Round(static_cast<double>(count) / static_cast<double>(divisor));
}

// With 0 elapsed seconds the rate is 0, and nothing is divided. Example: 3 bytes over 7 seconds is
// 0.43, which rounds to 0.
int64_t SendRate(int64_t count, int64_t elapsed_seconds) {
    if (elapsed_seconds == 0)
        return 0;
    const int64_t rate = Round(static_cast<double>(count) / static_cast<double>(elapsed_seconds));
    return rate < 1 ? 0 : rate;
}

// Example: 2500 ms of silence gives 9 − 2.5 = 6.5, which rounds to 6.
int64_t SecondsLeft(uint64_t silence_ms) {
    return Round(static_cast<double>(kDataTimeoutSeconds) - Seconds(silence_ms));
}

bool ReportPacer::Changed(uint64_t now_ms) {
    // A change that is not shown now sets pending_, so TakePending can still show the last
    // figures.
    if (every_ || !shown_any_ || now_ms - shown_at_ms_ >= kReportIntervalMs) {
        shown_any_ = true;
        shown_at_ms_ = now_ms;
        pending_ = false;
        return true;
    }
    pending_ = true;
    return false;
}

bool ReportPacer::TakePending() {
    return std::exchange(pending_, false);
}
