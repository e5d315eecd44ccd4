#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <stop_token>
#include <thread>
#include <vector>

#include "support/database_test.h"

namespace tests {

/// A way to the server through this process, which holds the server's side of a link open for `hold` after the
/// client's side has closed: as a server that has not yet noticed that its client is gone, because it still runs a
/// statement for it.
class LingeringRelay {
 public:
  LingeringRelay(int serverPort, std::chrono::seconds hold) : serverPort_(serverPort), hold_(hold) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw Exception("the relay cannot listen");
    port_ = ntohs(address.sin_port);
    acceptor_ = std::jthread([this](const std::stop_token& stop) { accept(stop); });
  }
  LingeringRelay(const LingeringRelay&) = delete;
  LingeringRelay& operator=(const LingeringRelay&) = delete;
  ~LingeringRelay() {
    acceptor_ = {};
    pumps_.clear();
    close(listener_);
  }

  int port() const { return port_; }

 private:
  void accept(const std::stop_token& stop) {
    while (!stop.stop_requested()) {
      pollfd waiting{listener_, POLLIN, 0};
      if (poll(&waiting, 1, 100) <= 0) continue;
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(static_cast<std::uint16_t>(serverPort_));
      if (connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(client);
        close(server);
        continue;
      }
      pumps_.emplace_back([this, client, server](const std::stop_token& done) { pump(done, client, server); });
    }
  }

  void pump(const std::stop_token& stop, int client, int server) const {
    std::array<char, 65536> buffer{};
    std::array<pollfd, 2> ends{pollfd{client, POLLIN, 0}, pollfd{server, POLLIN, 0}};
    while (!stop.stop_requested()) {
      if (poll(ends.data(), ends.size(), 100) <= 0) continue;
      const bool fromClient = (ends[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
      const int from = fromClient ? client : server;
      const ssize_t read = ::read(from, buffer.data(), buffer.size());
      if (read <= 0) {
        // The client is gone; the server hears of it only later.
        if (fromClient) {
          for (auto until = std::chrono::steady_clock::now() + hold_;
               !stop.stop_requested() && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(100ms);
        }
        break;
      }
      if (::write(fromClient ? server : client, buffer.data(), static_cast<std::size_t>(read)) != read) break;
    }
    close(client);
    close(server);
  }

  int serverPort_;
  std::chrono::seconds hold_;
  int listener_ = -1;
  int port_ = 0;
  std::vector<std::jthread> pumps_;  ///< Only the acceptor adds to them.
  std::jthread acceptor_;
};

}  // namespace tests
