// Base64 with the standard alphabet of RFC 4648: "=" padding, no line breaks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Every three bytes become four characters; a last one or two bytes are padded with "=".
std::string Base64Encode(std::string_view bytes);

// The bytes of a padded Base64 text, or nothing when the text is not one: a length that is not a
// multiple of four, a character outside the alphabet, or "=" anywhere but at the end.
std::optional<std::string> Base64Decode(std::string_view text);
