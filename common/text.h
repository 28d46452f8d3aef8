// Small text rules shared by every program: padding, trimming, upper-casing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The text followed by spaces up to `width`; a text of that length or longer is returned whole.
std::string PadField(std::string_view text, size_t width);

// Removes leading and trailing spaces, nothing else.
std::string TrimSpaces(std::string_view text);

// Removes leading and trailing spaces and tab characters, nothing else.
std::string TrimBlanks(std::string_view text);

// Every control character (bytes 0-31 and 127) as a space: what a peer put in a fixed-width
// field or a one-line name never ends a line, cuts a text short or rings a bell.
std::string ControlsToSpaces(std::string_view text);

// The same, but line breaks and tabs stay: for received text shown or kept over several lines.
std::string ControlsToSpacesKeepingLines(std::string_view text);

// Upper-cases the letters a-z; every other byte (accented letters included) stays as it is.
std::string UpperAscii(std::string_view text);

// Compares two texts with a-z and A-Z taken as equal.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// Bytes as lower-case hexadecimal digits, two a byte.
std::string HexText(std::string_view bytes);
// The bytes of a text of hexadecimal digits (either case); nothing for an odd length or another
// character.
std::optional<std::string> BytesOfHex(std::string_view hex);
