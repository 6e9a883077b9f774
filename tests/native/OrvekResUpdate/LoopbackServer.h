#pragma once
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A small HTTP/1.1 server on loopback (127.0.0.1, or ::1) for the updater's tests: it serves
// files with byte ranges (206, 416), records every request, and per path can cut, stall or
// answer wrongly. One connection at a time, closed after each reply.
class LoopbackServer {
 public:
  enum class Mode {
    Serve,        // the file, honouring a range
    IgnoreRange,  // always the whole file with 200
    CutAfter,     // the header promises the whole file, then the connection closes after cutAfter bytes
    StallAfter,   // the header promises the whole file, then cutAfter bytes, then nothing more
    Stall,        // reads the request and never answers
    SplitHeader,  // the header is written in small pieces
    Raw,          // writes raw as it stands
  };
  struct Rule {
    Rule(Mode m = Mode::Serve, size_t cut = 0, std::string text = "") : mode(m), cutAfter(cut), raw(std::move(text)) {}
    Mode mode;
    size_t cutAfter;
    std::string raw;
  };
  struct Request {
    std::string raw;   // the request header as received
    std::string path;  // the target without scheme and host
    long rangeStart = -1;
  };

  enum class Family { IPv4, IPv6 };

  explicit LoopbackServer(Family family = Family::IPv4);
  ~LoopbackServer();

  int port() const { return _port; }
  // "http://127.0.0.1:<port>" (or "http://[::1]:<port>") without a trailing slash.
  std::string origin() const;

  void setFile(const std::string& path, std::string content);
  void setRule(const std::string& path, Rule rule);
  void clearRules();
  std::vector<Request> requests() const;
  std::vector<std::string> requestedPaths() const;

 private:
  void run();
  void handle(int fd);
  bool sendAll(int fd, const char* data, size_t size);
  // Keeps the connection open, sending nothing, until the client closes it.
  void holdOpen(int fd);

  Family _family;
  int _listen = -1;
  int _port = 0;
  std::atomic<bool> _stop{false};
  mutable std::mutex _mutex;
  std::map<std::string, std::string> _files;
  std::map<std::string, Rule> _rules;
  std::vector<Request> _requests;
  std::thread _thread;
};
