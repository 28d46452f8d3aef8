// `TransferHeader`: the 512 bytes that open every transfer connection, and their parse.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What a receiver takes from the header it read.
struct TransferHeader {
    std::string name;       // the name field cut at a NUL and trimmed: the sender's full path
    std::string extension;  // from the name's first "." to its end, letters upper-cased
    std::string size_text;  // the size field cut at a NUL and trimmed, as the messages quote it
    int64_t size = 0;       // the number the size text begins with, rounded; 0 when none
};

// The path and the file's length in decimal, each filled with spaces to 256 bytes. Empty when
// the path does not fit its field.
std::string EncodeTransferHeader(std::string_view path, uint64_t size);

// The fields of what arrived; fewer than 512 bytes give the fields of what there is.
TransferHeader DecodeTransferHeader(std::string_view received);

// The number a text begins with: an optional sign, digits with at most one ".", an optional
// exponent; rounded half to even and held in 64 bits. 0 when the text begins with no number.
int64_t LeadingNumber(std::string_view text);
