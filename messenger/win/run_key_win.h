// The registry's Run key under HKEY_LOCAL_MACHINE, for "Run &Options".
#pragma once

#include <memory>

#include "messenger/run_at_start.h"

// Creates the key (or opens it when present) with full access; when that is refused, opens it
// for reading and writing. Nothing when both fail (for instance without administrator rights).
std::unique_ptr<RunAtStartKey> OpenRunKey();
