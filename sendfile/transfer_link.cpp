// `SocketLink`: a transfer link that is the socket itself.
#include "sendfile/transfer_link.h"

namespace {

// Holds only a reference to the socket, which stays with the caller. Each call goes straight to
// the socket's own call with the same arguments.
class Socket final : public TransferLink {
  public:
    explicit Socket(net::TcpSocket& socket) : socket_(socket) {}

    net::Readiness Wait(bool for_writing, uint32_t timeout_ms) override {
        return socket_.Wait(for_writing, timeout_ms);
    }
    int64_t SendSome(std::string_view data) override { return socket_.SendSome(data); }
    net::TcpSocket::ReceiveStatus ReceiveInto(char* buffer, size_t capacity, size_t* got) override {
        return socket_.ReceiveInto(buffer, capacity, got);
    }

  private:
    net::TcpSocket& socket_;
};

}  // namespace

// The link it returns must not outlive `socket`.
std::unique_ptr<TransferLink> SocketLink(net::TcpSocket& socket) {
    return std::make_unique<Socket>(socket);
}
