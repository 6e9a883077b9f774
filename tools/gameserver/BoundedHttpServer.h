#pragma once
#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <string>

// The local game server's HTTP server: the HTTP library's request handling over connections of
// its own, each of which holds a worker only while it is quick. A connection may keep the server
// waiting on it (for its requests to arrive and its replies to be taken) for the deadline in
// all, and one request may bring at most requestBytes on the wire (its head and body, chunked
// or not); past the deadline the connection is closed, past the bytes its request is refused and
// the connection closed after the reply. So an idle or slow client frees its worker for the
// other players within the deadline, and no client makes the server hold more than requestBytes
// of what it sends. The client connects anew for each request; a keep-alive client gets the
// library's few requests per connection within the same deadline.
class BoundedHttpServer : public httplib::Server {
 public:
  struct Bounds {
    std::chrono::milliseconds deadline{2000};
    size_t requestBytes = size_t{1} << 20;
    // Connections served at once; more wait for a worker in the order they came.
    size_t workers = 8;
  };

  explicit BoundedHttpServer(Bounds bounds);
  ~BoundedHttpServer() override;
  BoundedHttpServer(const BoundedHttpServer&) = delete;
  BoundedHttpServer& operator=(const BoundedHttpServer&) = delete;

  // Stops listening and ends every connection's wait, so that the workers end at once.
  void Stop();

  // A handler's read of its request's body, chunked or not, into body, never past limit bytes:
  // past them it stops reading, answers 413 and has the connection closed after the reply (the
  // rest of the body is not read). False then, or when the body could not be read (the
  // library's status, 400), with the reply set.
  [[nodiscard]] static bool ReadBody(const httplib::ContentReader& reader, size_t limit, std::string& body,
                                     httplib::Response& res);

 private:
  bool process_and_close_socket(socket_t sock) override;

  Bounds bounds_;
  int wake_ = -1;  // readable once Stop was called
};
