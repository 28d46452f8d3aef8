// The numeric value of a line in the suite's settings files.
#pragma once

#include <cstdint>
#include <string_view>

// Leading spaces are skipped; then an optional "+" or "-", decimal digits with at most one ".",
// and an optional exponent ("E" or "e", an optional sign, digits). Anything else anywhere in the
// line, a trailing space or a tab included, gives 0; so does an empty line.
double NumericValue(std::string_view line);

// NumericValue rounded to the nearest integer (halves to even) and held in 32 signed bits;
// values beyond that range are held at its ends.
int32_t NumericInt(std::string_view line);
