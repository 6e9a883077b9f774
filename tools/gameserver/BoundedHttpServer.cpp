#include "BoundedHttpServer.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPayloadTooLarge = 413;

// One connection as the library's request handling reads and writes it, within the server's
// bounds: every wait on the peer takes from the connection's time, every byte read from its
// request's bytes.
class Connection final : public httplib::Stream {
 public:
  Connection(int sock, int wake, const BoundedHttpServer::Bounds& bounds)
      : sock_(sock), wake_(wake), left_(bounds.deadline), requestBytes_(bounds.requestBytes) {}

  // The next request's bytes are counted afresh.
  void BeginRequest() { requestRead_ = 0; }
  // No further request is read: the connection closes after the reply being made.
  void CloseAfterReply() { closing_ = true; }
  bool Closing() const { return closing_; }
  // Tells the peer the connection ends and, while time is left, takes and drops what it still
  // sends (at most a request's bytes), so that a reply sent before its request was read whole
  // reaches the peer rather than a reset.
  void Finish();

  bool is_readable() const override { return begin_ < end_ || Wait(POLLIN); }
  bool is_writable() const override { return Wait(POLLOUT); }
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(::getpeername, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { Address(::getsockname, ip, port); }
  socket_t socket() const override { return sock_; }

 private:
  // Whether the socket became ready for the events within the connection's time left; false
  // once that is spent or the server stops.
  bool Wait(short events) const;
  // Reads what has come into the buffer; its result as recv's.
  ssize_t Fill();
  void Address(int (*name)(int, sockaddr*, socklen_t*), std::string& ip, int& port) const;

  int sock_;
  int wake_;
  mutable Clock::duration left_;
  size_t requestBytes_;
  size_t requestRead_ = 0;
  bool closing_ = false;
  std::array<char, 4096> buffer_{};
  size_t begin_ = 0;
  size_t end_ = 0;
};

// The connection the calling worker serves, for a handler's ReadBody.
thread_local Connection* current = nullptr;

class Serving {
 public:
  explicit Serving(Connection& connection) { current = &connection; }
  ~Serving() { current = nullptr; }
  Serving(const Serving&) = delete;
  Serving& operator=(const Serving&) = delete;
};

bool Connection::Wait(short events) const {
  while (left_ > Clock::duration::zero()) {
    std::array<pollfd, 2> fds{{{sock_, events, 0}, {wake_, POLLIN, 0}}};
    const auto timeout = std::chrono::ceil<std::chrono::milliseconds>(left_).count();
    const auto start = Clock::now();
    const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(std::min<int64_t>(timeout, INT32_MAX)));
    left_ -= Clock::now() - start;
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || fds[1].revents != 0) return false;
    // An error or a hang-up is ready too: the call that follows reports it.
    if (ready > 0) return true;
  }
  return false;
}

ssize_t Connection::Fill() {
  for (;;) {
    const ssize_t n = ::recv(sock_, buffer_.data(), buffer_.size(), MSG_DONTWAIT);
    if (n >= 0) {
      begin_ = 0;
      end_ = static_cast<size_t>(n);
      return n;
    }
    if (errno == EINTR) continue;
    if ((errno != EAGAIN && errno != EWOULDBLOCK) || !Wait(POLLIN)) return -1;
  }
}

ssize_t Connection::read(char* ptr, size_t size) {
  if (requestRead_ >= requestBytes_) {
    closing_ = true;
    return -1;
  }
  if (begin_ == end_) {
    const ssize_t filled = Fill();
    if (filled <= 0) return filled;
  }
  const size_t n = std::min({size, end_ - begin_, requestBytes_ - requestRead_});
  std::memcpy(ptr, buffer_.data() + begin_, n);
  begin_ += n;
  requestRead_ += n;
  return static_cast<ssize_t>(n);
}

ssize_t Connection::write(const char* ptr, size_t size) {
  for (;;) {
    const ssize_t n = ::send(sock_, ptr, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    if ((errno != EAGAIN && errno != EWOULDBLOCK) || !Wait(POLLOUT)) return -1;
  }
}

void Connection::Finish() {
  ::shutdown(sock_, SHUT_WR);
  for (size_t dropped = 0; dropped < requestBytes_;) {
    const ssize_t n = Fill();
    if (n <= 0) break;
    dropped += static_cast<size_t>(n);
  }
  begin_ = end_ = 0;
}

void Connection::Address(int (*name)(int, sockaddr*, socklen_t*), std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  ip.clear();
  port = 0;
  if (name(sock_, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.ss_family != AF_INET) return;
  const auto& in = reinterpret_cast<const sockaddr_in&>(address);
  std::array<char, INET_ADDRSTRLEN> text{};
  if (::inet_ntop(AF_INET, &in.sin_addr, text.data(), text.size())) ip = text.data();
  port = ntohs(in.sin_port);
}

}  // namespace

BoundedHttpServer::BoundedHttpServer(Bounds bounds) : bounds_(bounds), wake_(::eventfd(0, EFD_CLOEXEC)) {
  if (wake_ < 0) throw std::runtime_error(std::string("cannot make the server's stop event: ") + std::strerror(errno));
  new_task_queue = [workers = std::max<size_t>(1, bounds_.workers)] { return new httplib::ThreadPool(workers); };
  // What a keep-alive reply announces; the deadline holds over the connection's whole life.
  set_keep_alive_timeout(std::max<time_t>(1, std::chrono::ceil<std::chrono::seconds>(bounds_.deadline).count()));
}

BoundedHttpServer::~BoundedHttpServer() { ::close(wake_); }

void BoundedHttpServer::Stop() {
  const uint64_t one = 1;
  // The event only counts up: should the write fail, it is readable already.
  const ssize_t written = ::write(wake_, &one, sizeof one);
  static_cast<void>(written);
  stop();
}

bool BoundedHttpServer::ReadBody(const httplib::ContentReader& reader, size_t limit, std::string& body,
                                 httplib::Response& res) {
  bool over = false;
  const bool read = reader([&](const char* data, size_t length) {
    if (length > limit - body.size()) {
      over = true;
      return false;
    }
    body.append(data, length);
    return true;
  });
  if (read && !over) return true;
  if (over) res.status = kPayloadTooLarge;
  if (current) current->CloseAfterReply();
  return false;
}

bool BoundedHttpServer::process_and_close_socket(socket_t sock) {
  Connection connection(sock, wake_, bounds_);
  bool ok = true;
  {
    const Serving serving(connection);
    for (size_t served = 0; served < keep_alive_max_count_; ++served) {
      connection.BeginRequest();
      bool closed = false;
      ok = process_request(connection, served + 1 == keep_alive_max_count_, closed, nullptr);
      if (!ok || closed || connection.Closing()) break;
    }
  }
  connection.Finish();
  ::close(sock);
  return ok;
}
