// SPDX-License-Identifier: Apache-2.0
#pragma once
// A server on loopback that accepts connections and never answers them: what a client sees of
// a database server that hangs before its first reply.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace kalmora::test {

/// A server on loopback that accepts connections (the kernel queues them) and never answers
/// them; closed with the object.
class SilentListener
{
public:
    SilentListener() : socket_(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket_ >= 0 && ::bind(socket_, reinterpret_cast<sockaddr *>(&address), length) == 0 &&
            ::listen(socket_, 8) == 0 &&
            ::getsockname(socket_, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~SilentListener()
    {
        if (socket_ >= 0)
            ::close(socket_);
    }
    SilentListener(const SilentListener &) = delete;
    SilentListener &operator=(const SilentListener &) = delete;

    /// The port it listens on; none when it could not listen.
    std::optional<int> port() const { return port_; }

private:
    int socket_;
    std::optional<int> port_;
};

} // namespace kalmora::test
