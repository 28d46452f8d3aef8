// Small text rules shared by every program: padding, trimming, upper-casing.
#pragma once

#include <string>
#include <string_view>

// The text followed by spaces up to `width`; a text of that length or longer is returned whole.
std::string PadField(std::string_view text, size_t width);

// Removes leading and trailing spaces, nothing else.
std::string TrimSpaces(std::string_view text);

// Removes leading and trailing spaces and tab characters, nothing else.
std::string TrimBlanks(std::string_view text);

// Upper-cases the letters a-z; every other byte (accented letters included) stays as it is.
std::string UpperAscii(std::string_view text);

// Compares two texts with a-z and A-Z taken as equal.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// `text` with every byte from 0 to 31 and 127 made a space: what a peer chose, made fit for one
// line of a file.
std::string ControlsToSpaces(std::string_view text);
