// Small helpers shared by the server's suites: byte strings and reading a reply to its end.
#pragma once

#include <initializer_list>
#include <string>

#include "common/net.h"

inline std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

// Everything the peer sends until it closes the connection (bounded: 100 pieces, 2 s each).
inline std::string ReceiveUntilClosed(net::TcpSocket& socket) {
    std::string received;
    for (int i = 0; i < 100 && socket.ReadableWithin(2000); ++i) {
        const std::string piece = socket.Receive(4096);
        if (piece.empty())
            break;
        received += piece;
    }
    return received;
}
