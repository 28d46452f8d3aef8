// `PostedCalls`: a `CallQueue` whose calls run on a window's thread, woken by a window message.
#pragma once

#include <windows.h>

#include "common/call_queue.h"

class PostedCalls : public CallQueue {
  public:
    // Where the queue announces itself: `message` posted to `window`, whose procedure then calls
    // RunPending. Set once, before the first Post.
    void Attach(HWND window, UINT message);
};
