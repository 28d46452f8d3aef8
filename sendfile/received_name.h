// The rules that keep a name chosen by a peer inside the receive folder.
#pragma once

#include <string>
#include <string_view>

// The part of a path after its last "\" or "/"; the whole path when it holds neither.
std::string LastPathComponent(std::string_view path);

// True when `name` can be written as a file of the receive folder and nowhere else: not empty,
// "." or "..", no ":" (drive letters, alternate data streams), no control character or other
// character Windows refuses in a name, no trailing dot or space (Windows drops them, so the
// file would not be the one named), and not a device name such as "CON" or "com1.txt".
bool IsSafeFileName(std::string_view name);
