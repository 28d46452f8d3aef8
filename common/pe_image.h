// The well-formedness check for a downloaded Windows program, before it may replace ours.
#pragma once

#include <string_view>

// True when `bytes` is a well-formed 32-bit x86 Windows program: an "MZ" header whose e_lfanew
// points inside the file at "PE\0\0", machine i386, a PE32 optional header, and a section table
// and every section's raw data inside the file. It looks at the headers only: a program that
// passes can still be the wrong one, which is what the signature is for.
bool IsWellFormedPe32(std::string_view bytes);
