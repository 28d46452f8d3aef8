// `TransferLink`: one transfer connection as the engine drives it. The engine keeps the socket
// and hands the link to it for waiting, sending and receiving, so that tests can stand in for the
// network (partial sends, time that passes on a fake clock).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "common/net.h"

class TransferLink {
  public:
    virtual ~TransferLink() = default;

    // Waits at most `timeout_ms` until the connection has something to read (data, or the
    // peer's close) or, `for_writing`, can take bytes; or has failed.
    virtual net::Readiness Wait(bool for_writing, uint32_t timeout_ms) = 0;

    // One send call: the bytes taken (perhaps fewer than offered), 0 when it would block, -1 on
    // an error.
    virtual int64_t SendSome(std::string_view data) = 0;

    // One receive call into `buffer`; `*got` is what arrived.
    virtual net::TcpSocket::ReceiveStatus ReceiveInto(char* buffer, size_t capacity,
                                                      size_t* got) = 0;
};

// Makes the link of a socket; the socket outlives the link.
using TransferLinkMaker = std::function<std::unique_ptr<TransferLink>(net::TcpSocket& socket)>;

// The real thing: the socket's own calls.
std::unique_ptr<TransferLink> SocketLink(net::TcpSocket& socket);
