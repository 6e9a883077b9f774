/*
 * Stands between a client and a game server on loopback and can swap a chosen answer for raw
 * bytes. One thread accepts connections and gives each its own thread, which reads a request and
 * then either answers the list path itself or forwards the request and relays or bends the answer.
 * The test thread may set the list and the bends meanwhile, so both sit behind one mutex; the stop
 * flag and the bend count are atomics. Reads wait in short polls so that raising the flag ends
 * them.
 */
#include "HostileFront.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

#include "LoopbackListener.h"

namespace {

constexpr const char* kListPath = "/serverlist.txt";
constexpr const char* kGamePath = "/game";
constexpr int kWaitMs = 20;
// Longer than any answer the local server holds back in these tests.
constexpr int kReadLimitMs = 30000;

// Sizes are compared first, so std::equal cannot run past b. The casts matter because tolower is
// undefined for negative char values.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

struct Head {
  std::string firstLine;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string Header(std::string_view name) const {
    for (const auto& [key, value] : headers)
      if (SameName(key, name)) return value;
    return {};
  }
};

// Expects the head without its closing blank line. The last line then has no CRLF, so its end is
// the end of the text, and stepping 2 past that ends the loop.
Head ParseHead(const std::string& text) {
  Head head;
  size_t at = 0;
  bool first = true;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 2;
    if (first) {
      head.firstLine = line;
      first = false;
      continue;
    }
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    // The spaces must go because from_chars does not skip them: "Content-Length: 12" has to yield
    // "12" for LengthOf.
    size_t value = colon + 1;
    while (value < line.size() && line[value] == ' ') ++value;
    head.headers.emplace_back(line.substr(0, colon), line.substr(value));
  }
  return head;
}

// from_chars leaves length at 0 when the header is missing or not a number, so such a message
// counts as having no body.
size_t LengthOf(const Head& head) {
  const std::string text = head.Header("Content-Length");
  size_t length = 0;
  std::from_chars(text.data(), text.data() + text.size(), length);
  return length;
}

// Reads one message (head and, by its length header, body) from the socket; false when it ends
// or stalls first. With toEnd, reads on until the peer closes.
bool ReadMessage(int socket, std::string& head, std::string& body, bool toEnd, const std::atomic<bool>& stopping) {
  std::string data;
  char buffer[16384];
  // Adds up the empty polls and is not reset by arriving data: with 20 ms slices, the 1501st empty
  // one passes 30000 and gives up.
  int waited = 0;
  size_t headEnd = std::string::npos;
  while (!stopping) {
    if (headEnd == std::string::npos) headEnd = data.find("\r\n\r\n");
    // The 4 is the blank line's CRLFCRLF. With the head ending at 100 and a length of 20, the
    // message is complete at 124 bytes.
    if (headEnd != std::string::npos && !toEnd &&
        data.size() >= headEnd + 4 + LengthOf(ParseHead(data.substr(0, headEnd))))
      break;
    pollfd readable{socket, POLLIN, 0};
    const int ready = ::poll(&readable, 1, kWaitMs);
    if (ready == 0) {
      waited += kWaitMs;
      if (waited > kReadLimitMs) return false;
      continue;
    }
    const ssize_t got = ready > 0 ? ::recv(socket, buffer, sizeof(buffer), 0) : -1;
    if (got <= 0) break;
    data.append(buffer, static_cast<size_t>(got));
  }
  // A stop raised just after an append leaves the loop before the new bytes are searched, so
  // search once more.
  if (headEnd == std::string::npos) headEnd = data.find("\r\n\r\n");
  if (headEnd == std::string::npos) return false;
  head = data.substr(0, headEnd);
  body = data.substr(headEnd + 4);
  // Drops bytes beyond the announced length; the min keeps resize from padding a shorter body with
  // zeros.
  if (!toEnd) body.resize(std::min(body.size(), LengthOf(ParseHead(head))));
  return true;
}

// send may take part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer into an error
// return instead of a SIGPIPE that would end the test process.
void SendAll(int socket, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

// The caller owns the returned socket and must close it; on failure nothing stays open and the
// result is -1.
int ConnectTo(int port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (socket >= 0 && ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) return socket;
  if (socket >= 0) ::close(socket);
  return -1;
}

std::string Answer200(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

std::string HostileFront::Answer::Header(const std::string& name) const {
  for (const auto& [key, value] : headers)
    if (SameName(key, name)) return value;
  return {};
}

HostileFront::HostileFront(const std::string& serverBaseUrl) {
  const size_t colon = serverBaseUrl.rfind(':');
  if (colon == std::string::npos) throw std::invalid_argument("no port in " + serverBaseUrl);
  const std::string port = serverBaseUrl.substr(colon + 1);
  std::from_chars(port.data(), port.data() + port.size(), serverPort_);
  listener_ = ListenOnLoopback(port_);
  // UsualList writes port_ into its address, so it follows the listener; the thread starts last,
  // when everything it reads is set.
  list_ = UsualList();
  acceptor_ = std::thread([this] { Accept(); });
}

// The order matters: once the acceptor is joined, connections_ can no longer grow and can be
// walked without a lock, and the listener is closed after its last poll.
HostileFront::~HostileFront() {
  stopping_ = true;
  acceptor_.join();
  for (auto& connection : connections_) connection.join();
  ::close(listener_);
}

std::string HostileFront::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
std::string HostileFront::GameUrl() const { return BaseUrl() + kGamePath; }
std::string HostileFront::UsualList() const { return "1\tFront\t" + GameUrl() + "\t1\n"; }

void HostileFront::SetList(std::string text) {
  std::lock_guard<std::mutex> guard(lock_);
  list_ = std::move(text);
}

// A second bend for the same id replaces one still waiting.
void HostileFront::BendOnce(int32_t messageId, Bend bend) {
  std::lock_guard<std::mutex> guard(lock_);
  bends_[messageId] = std::move(bend);
}

// length may disagree with the body on purpose: "abc" with length 10 announces ten bytes and sends
// three.
std::string HostileFront::Reply(const Answer& server, const std::string& id, const std::string& body,
                                const std::string& moreHeaders, std::optional<size_t> length) {
  std::string reply = "HTTP/1.1 200 OK\r\nX-Message-Id: " + id + "\r\n";
  const std::string session = server.Header("X-Session-Id");
  if (!session.empty()) reply += "X-Session-Id: " + session + "\r\n";
  return reply + moreHeaders + "Content-Length: " + std::to_string(length.value_or(body.size())) +
         "\r\nConnection: close\r\n\r\n" + body;
}

void HostileFront::Accept() {
  while (!stopping_) {
    // Polling first keeps accept from blocking, so stopping_ is seen within about one slice.
    pollfd waiting{listener_, POLLIN, 0};
    if (::poll(&waiting, 1, kWaitMs) <= 0) continue;
    const int connection = ::accept(listener_, nullptr, nullptr);
    if (connection < 0) continue;
    // The thread owns the socket: Serve has several early returns, and the close after it covers
    // them all.
    connections_.emplace_back([this, connection] {
      Serve(connection);
      ::close(connection);
    });
  }
}

void HostileFront::Serve(int connection) {
  std::string headText, body;
  if (!ReadMessage(connection, headText, body, false, stopping_)) return;
  const Head head = ParseHead(headText);
  // The trailing space makes the path match whole: "GET /serverlist.txt HTTP/1.1" matches, a
  // longer path does not.
  if (head.firstLine.rfind(std::string("GET ") + kListPath + " ", 0) == 0) {
    std::lock_guard<std::mutex> guard(lock_);
    SendAll(connection, Answer200(list_));
    return;
  }
  // To the server, asked to close once it has answered.
  std::string forward = head.firstLine + "\r\n";
  // The client's own Connection header is left out so that the close added below stands alone; the
  // read to the end of the stream relies on it.
  for (const auto& [key, value] : head.headers)
    if (!SameName(key, "Connection")) forward += key + ": " + value + "\r\n";
  forward += "Connection: close\r\n\r\n" + body;
  const int server = ConnectTo(serverPort_);
  if (server < 0) return;
  SendAll(server, forward);
  std::string answerHead, answerBody;
  const bool answered = ReadMessage(server, answerHead, answerBody, true, stopping_);
  ::close(server);
  if (!answered) return;

  Bend bend;
  {
    const std::string idText = head.Header("X-Message-Id");
    int32_t id = 0;
    std::from_chars(idText.data(), idText.data() + idText.size(), id);
    std::lock_guard<std::mutex> guard(lock_);
    // A request without an id leaves id at 0, so the check on idText keeps it from using up a bend
    // set for 0.
    if (const auto found = bends_.find(id); found != bends_.end() && !idText.empty()) {
      // Moved out under the lock but run after it is released, so a bend may itself call SetList
      // or BendOnce without deadlock.
      bend = std::move(found->second);
      bends_.erase(found);
    }
  }
  if (!bend) {
    // ReadMessage cut the blank line off the head, so it is put back here.
    SendAll(connection, answerHead + "\r\n\r\n" + answerBody);
    return;
  }
  const Head parsed = ParseHead(answerHead);
  Answer answer;
  const size_t space = parsed.firstLine.find(' ');
  if (space != std::string::npos) {
    // "HTTP/1.1 503 Busy" gives "503"; a first line without a space leaves the status at 0.
    const std::string status = parsed.firstLine.substr(space + 1, 3);
    std::from_chars(status.data(), status.data() + status.size(), answer.status);
  }
  answer.headers = parsed.headers;
  answer.body = answerBody;
  const std::string bent = bend(answer);
  // Counted before the client can read it.
  ++bent_;
  SendAll(connection, bent);
}
