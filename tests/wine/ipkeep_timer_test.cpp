// The two Win32 helpers the updater's automatic checks rest on, under Wine: ThreadTimer runs its
// work off the calling thread and can be stopped, restarted from its own work, and waited for;
// PostedCalls brings calls from other threads to a window's thread in order. And the messenger's
// look-ups: CallWhilePumping lets a window thread's messages through while a call blocks.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/win/posted_calls.h"
#include "common/win/thread_timer.h"
#include "common/win/window_helpers.h"
#include "tests/driver/driver.h"

namespace {

constexpr UINT kShortMs = 20;
constexpr UINT kResolutionMs = 5;
constexpr DWORD kWaitMs = 5000;

TEST(IpKeepTimerTest, WorkRunsOnTheTimersThreadAndCanRestartItself) {
    std::atomic<DWORD> work_thread{0};
    std::atomic<int> rounds{0};
    ThreadTimer* self = nullptr;
    // Three rounds, each arming the next, as the reply poll does.
    ThreadTimer timer([&] {
        work_thread = GetCurrentThreadId();
        if (++rounds < 3)
            self->Start(kShortMs, kResolutionMs);
    });
    self = &timer;
    ASSERT_TRUE(timer.Start(kShortMs, kResolutionMs));
    EXPECT_TRUE(driver::WaitUntil([&] { return rounds == 3; }, kWaitMs));
    EXPECT_NE(work_thread, GetCurrentThreadId());
    Sleep(10 * kShortMs);
    EXPECT_EQ(rounds, 3);
}

TEST(IpKeepTimerTest, StoppedOrRestartedTimerFiresOnlyOnce) {
    std::atomic<int> fired{0};
    ThreadTimer timer([&] { ++fired; });
    ASSERT_TRUE(timer.Start(10 * kShortMs, kResolutionMs));
    timer.Stop();
    timer.Stop();  // stopping twice does nothing
    ASSERT_TRUE(timer.Start(10 * kShortMs, kResolutionMs));
    ASSERT_TRUE(timer.Start(kShortMs, kResolutionMs));  // starts it anew: one expiry, not two
    EXPECT_TRUE(driver::WaitUntil([&] { return fired == 1; }, kWaitMs));
    Sleep(20 * kShortMs);
    EXPECT_EQ(fired, 1);
}

TEST(IpKeepTimerTest, StopAndWaitWaitsForWorkUnderWayAndRefusesNewStarts) {
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    ThreadTimer timer([&] {
        started = true;
        Sleep(10 * kShortMs);
        finished = true;
    });
    ASSERT_TRUE(timer.Start(kShortMs, kResolutionMs));
    ASSERT_TRUE(driver::WaitUntil([&] { return started.load(); }, kWaitMs));
    timer.StopAndWait();
    EXPECT_TRUE(finished);
    EXPECT_FALSE(timer.Start(kShortMs, kResolutionMs));
}

// A message-only window whose procedure runs the queue.
class QueueWindow {
  public:
    explicit QueueWindow(PostedCalls& calls) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = Procedure;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "IpKeepTimerTestQueue";
        RegisterClassA(&wc);
        window_ = CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                wc.hInstance, nullptr);
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&calls));
        calls.Attach(window_, kMessage);
    }
    ~QueueWindow() { DestroyWindow(window_); }

    static constexpr UINT kMessage = WM_APP + 7;

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        if (message == kMessage) {
            reinterpret_cast<PostedCalls*>(GetWindowLongPtrA(window, GWLP_USERDATA))->RunPending();
            return 0;
        }
        return DefWindowProcA(window, message, wparam, lparam);
    }

    HWND window_ = nullptr;
};

TEST(IpKeepTimerTest, PostedCallsRunOnTheWindowThreadInOrder) {
    constexpr int kCallsPerThread = 200;
    PostedCalls calls;
    QueueWindow window(calls);
    std::vector<int> seen;
    std::vector<DWORD> threads;
    std::thread other([&] {
        for (int i = 0; i < kCallsPerThread; ++i) {
            calls.Post([&seen, &threads, i] {
                seen.push_back(i);
                threads.push_back(GetCurrentThreadId());
            });
        }
    });
    other.join();
    const DWORD deadline = GetTickCount() + kWaitMs;
    while (seen.size() < kCallsPerThread && GetTickCount() < deadline) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(1);
    }
    ASSERT_EQ(seen.size(), static_cast<size_t>(kCallsPerThread));
    for (int i = 0; i < kCallsPerThread; ++i) {
        EXPECT_EQ(seen[i], i);
        EXPECT_EQ(threads[i], GetCurrentThreadId());
    }
}

// The call returns only once a call posted to the window has run: the window's messages are
// handled while it blocks.
TEST(IpKeepTimerTest, CallWhilePumpingHandlesTheWindowsMessagesMeanwhile) {
    PostedCalls calls;
    QueueWindow window(calls);
    std::atomic<bool> handled{false};
    const int result = CallWhilePumping([&] {
        calls.Post([&] { handled = true; });
        const DWORD deadline = GetTickCount() + kWaitMs;
        while (!handled && GetTickCount() < deadline)
            Sleep(1);
        return handled ? 7 : 0;
    });
    EXPECT_EQ(result, 7);
}

// A quit met meanwhile stops the pumping but not the wait for the call, and stays in the queue
// for the program's main loop.
TEST(IpKeepTimerTest, CallWhilePumpingLeavesAQuitForTheMainLoop) {
    PostedCalls calls;
    QueueWindow window(calls);
    calls.Post([] { PostQuitMessage(3); });
    std::atomic<bool> finished{false};
    const int result = CallWhilePumping([&] {
        Sleep(10 * kShortMs);
        finished = true;
        return 5;
    });
    EXPECT_EQ(result, 5);
    EXPECT_TRUE(finished);
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
}

}  // namespace
