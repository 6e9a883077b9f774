/*
 * Opens a connection through libcurl, writes a GET request over it by hand and reads the reply
 * back, either raw or straight into a file. An exchange starts with setURL and setRequest, then
 * doGet, which leaves the connected handle and its socket in the object for doRecv, recvHeader or
 * doRecvFile to read from. Waits on the socket go through waitSocket, which obeys the interrupt
 * flag and the deadline as well as the caller's time-out. A failure gives a negative code and
 * leaves its text in _lastError; a failed doGet also drops the connection, while a failed receive
 * keeps it until the next doGet or the destructor.
 */
#include "OrvekResUpdate/OrvekHttp.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "OrvekResUpdate/OrvekFile.h"

namespace orvek {
namespace {

constexpr long kWaitSliceMs = 50;  // how soon an interrupt ends a wait
// Also the longest reply header doRecvFile accepts, since the header must be complete within its
// first block.
constexpr unsigned kFileBlock = 4096;

// The bytes are taken as unsigned, so UTF-8 bytes from 0x80 up do not count as negative and pass.
bool hasControlCharacter(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

// libcurl calls this while it connects; a non-zero result makes curl_easy_perform give up. With no
// flag set the pointer is null and the connect runs on.
int onTransferInfo(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* interrupt = static_cast<const std::atomic<bool>*>(flag);
  return interrupt && interrupt->load() ? 1 : 0;
}

// Reads n bytes of both texts with no end check, so the caller must make sure that both are that
// long.
bool equalsIgnoreCase(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// A whole non-negative decimal number that fits an int, with blanks around it; -2 otherwise.
int parseLength(const char* begin, const char* end) {
  while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
  while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) --end;
  // A field with nothing but blanks is malformed, which differs from an absent field (-1).
  if (begin == end) return -2;
  long long value = 0;
  for (const char* p = begin; p < end; ++p) {
    if (*p < '0' || *p > '9') return -2;
    value = value * 10 + (*p - '0');
    // Checked after every digit, so value is at most INT_MAX before the next multiplication and
    // the long long cannot overflow, however many digits come. "2147483647" passes, "2147483648"
    // gives -2.
    if (value > INT_MAX) return -2;
  }
  return static_cast<int>(value);
}

}  // namespace

int wait_on_socket(int sock, int forRead, long timeoutMs) {
  pollfd p{};
  p.fd = sock;
  p.events = forRead ? POLLIN : POLLOUT;
  // poll takes a negative time-out as waiting without end, so a negative value becomes 0, a plain
  // look at the socket.
  int r = poll(&p, 1, static_cast<int>(std::clamp<long>(timeoutMs, 0, INT_MAX)));
  return r;
}

OrvekHttp::OrvekHttp() {
  // libcurl's global set-up is not thread-safe; do it once, before any worker starts.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

OrvekHttp::~OrvekHttp() { release(); }

// Cleaning up the handle also closes the socket, which belongs to libcurl; _socket is only a copy
// of its number and must not be closed here.
void OrvekHttp::release() {
  if (_curl) curl_easy_cleanup(static_cast<CURL*>(_curl));
  _curl = nullptr;
  _socket = -1;
}

void OrvekHttp::setURL(const char* url) {
  if (url) _url = url;
}

void OrvekHttp::setRequest(const char* request) {
  if (!request) return;
  _request.clear();
  // Spaces are the only characters encoded, as a bare one would end the target in the request
  // line. The rest must come already encoded; control characters are left in and make doGet
  // refuse.
  for (const char* p = request; *p; ++p) {
    if (*p == ' ') {
      _request += "%20";
    } else {
      _request += *p;
    }
  }
}

const char* OrvekHttp::getLastError() const { return _lastError.c_str(); }

// Only the pointer is kept, so the flag must outlive its use here, or be replaced by null first.
void OrvekHttp::setInterruptFlag(const std::atomic<bool>* flag) { _interrupt = flag; }

bool OrvekHttp::interrupted() const { return _interrupt && _interrupt->load(); }

void OrvekHttp::setDeadline(std::chrono::steady_clock::time_point deadline) { _deadline = deadline; }

bool OrvekHttp::pastDeadline() const {
  return _deadline != std::chrono::steady_clock::time_point{} && std::chrono::steady_clock::now() >= _deadline;
}

unsigned long OrvekHttp::boundedWait(unsigned long timeoutMs) const {
  if (_deadline == std::chrono::steady_clock::time_point{}) return timeoutMs;
  auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(_deadline - std::chrono::steady_clock::now()).count();
  // With 1200 ms left, a wait of 5000 becomes 1200 and one of 300 stays 300. A deadline already
  // passed gives 0, never a negative number that would turn huge as unsigned.
  return left <= 0 ? 0 : std::min<unsigned long>(timeoutMs, static_cast<unsigned long>(left));
}

// Polls in slices so that the interrupt flag is looked at between them: a wait of 120 ms takes
// about 50, 50 and 20. Time-out, deadline and interrupt all return 0, so a caller that must tell
// them apart asks interrupted() and pastDeadline() afterwards.
int OrvekHttp::waitSocket(bool forRead, unsigned long timeoutMs) {
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::milliseconds(boundedWait(timeoutMs));
  for (;;) {
    if (interrupted()) return 0;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return 0;
    int r = wait_on_socket(static_cast<int>(_socket), forRead ? 1 : 0, std::min<long>(left, kWaitSliceMs));
    if (r != 0) return r;
  }
}

int OrvekHttp::doGet(const char* body, unsigned bodyLength, unsigned long timeoutMs, unsigned long rangeStart,
                     unsigned long rangeEnd) {
  // A connection is not reused: what an earlier exchange left unread goes away with its handle.
  release();
  if (pastDeadline()) {
    _lastError = "error: the exchange ran out of time.";
    return -2;
  }
  // Control characters in an address could smuggle header lines into the request.
  if (hasControlCharacter(_url) || hasControlCharacter(_request)) {
    _lastError = "error: address holds control characters.";
    return kRefusedAddress;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    _lastError = "error: curl_easy_init() return 0.";
    return -1;
  }
  _curl = curl;
  curl_easy_setopt(curl, CURLOPT_URL, _url.c_str());
  // curl_easy_perform then returns once connected, without sending a request, and the handle stays
  // usable for curl_easy_send and curl_easy_recv.
  curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
  // Keeps libcurl from using signals for its time-outs, which do not mix with worker threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // libcurl reads 0 as its own long default, so a deadline about to pass must still give at least
  // 1 ms.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(std::max<unsigned long>(boundedWait(timeoutMs), 1)));
  // The progress callback, and with it the interrupt during the connect, works only while progress
  // is switched on.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onTransferInfo);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(_interrupt));
  CURLcode rc = curl_easy_perform(curl);
  if (rc != CURLE_OK) {
    _lastError = curl_easy_strerror(rc);
    release();
    return -2;
  }
  curl_socket_t sock = CURL_SOCKET_BAD;
  rc = curl_easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &sock);
  if (rc != CURLE_OK || sock == CURL_SOCKET_BAD) {
    _lastError = curl_easy_strerror(rc == CURLE_OK ? CURLE_UNSUPPORTED_PROTOCOL : rc);
    release();
    return -3;
  }
  _socket = static_cast<long>(sock);
  // Both must be asked before formatHeader, which builds the Host line from the stored address and
  // port.
  getDstIP();
  getDstPort();
  // An interrupt or a passed deadline also ends here as kSocketNotWritable, since waitSocket
  // returns 0 for them too.
  if (waitSocket(false, timeoutMs) <= 0) {
    _lastError = "error: wait_on_socket() 6000L.";
    release();
    return kSocketNotWritable;
  }
  std::ostringstream out;
  formatHeader(out, bodyLength, false, rangeStart, rangeEnd);
  std::string bytes = out.str();
  if (body && bodyLength > 0) bytes.append(body, bodyLength);
  size_t sent = 0;
  while (sent < bytes.size()) {
    size_t n = 0;
    rc = curl_easy_send(curl, bytes.data() + sent, bytes.size() - sent, &n);
    // Nothing was taken, so sent stays as it is and the same bytes are offered again once the
    // socket is writable.
    if (rc == CURLE_AGAIN) {
      if (waitSocket(false, timeoutMs) > 0) continue;
    }
    if (rc != CURLE_OK && rc != CURLE_AGAIN) {
      _lastError = curl_easy_strerror(rc);
      release();
      return -5;
    }
    if (rc == CURLE_AGAIN) {
      _lastError = "error: wait_on_socket() 6000L.";
      release();
      return -5;
    }
    sent += n;
  }
  // Counts the header's bytes as well as the body's.
  return static_cast<int>(sent);
}

void OrvekHttp::formatHeader(std::ostream& out, unsigned long contentLength, bool post, unsigned long rangeStart,
                             unsigned long rangeEnd) {
  out << (post ? "POST " : "GET ") << _request << " HTTP/1.1\r\n";
  bool ipv6 = _dstIP.find(':') != std::string::npos;
  // An IPv6 address needs brackets, or its colons would run into the port: "::1" with port 8080
  // gives "[::1]:8080".
  out << "Host:" << (ipv6 ? "[" : "") << _dstIP << (ipv6 ? "]" : "") << ":" << _dstPort << "\r\n";
  // Both 0 means no Range line. An end of 0 leaves the range open: 100 and 0 give "bytes=100-",
  // while 0 and 499 give "bytes=0-499".
  if (rangeStart != 0 || rangeEnd != 0) {
    out << "Range:bytes=" << rangeStart << "-";
    if (rangeEnd != 0) out << rangeEnd;
    out << "\r\n";
  }
  out << "Accept: */*\r\n";
  out << "User-Agent:Mozilla/4.0 (compatible; MSIE 5.00; Windows NT 5.1)\r\n";
  out << "Connection:Keep-Alive\r\n";
  const char* type = getContentType();
  out << "Content-Type"
      << ": " << (type ? type : "application/text");
  if (const char* charset = getCharset())
    out << ";"
        << "charset"
        << "=" << charset;
  out << "\r\n";
  if (const char* cookie = getCookie())
    out << "Cookie"
        << ":" << cookie << "\r\n";
  out << "Content-Length:" << contentLength << "\r\n";
  out << "\r\n";
}

int OrvekHttp::doRecv(char* buffer, unsigned size, unsigned long timeoutMs) {
  if (!buffer) {
    _lastError = "error: doRecv(),buf is 0.";
    return -1;
  }
  if (!_curl) {
    _lastError = "error: doRecv() no connection.";
    return -1;
  }
  // The result is not needed: if nothing arrived, curl_easy_recv does not block but returns
  // CURLE_AGAIN, which ends as -1 below.
  waitSocket(true, timeoutMs);
  if (interrupted()) {
    _lastError = "error: doRecv() interrupted.";
    return -1;
  }
  // A peer that trickles its reply passes every single wait; the whole exchange still ends.
  if (pastDeadline()) {
    _lastError = "error: doRecv() the exchange ran out of time.";
    return -1;
  }
  size_t n = 0;
  CURLcode rc = curl_easy_recv(static_cast<CURL*>(_curl), buffer, size, &n);
  if (rc != CURLE_OK) {
    _lastError = curl_easy_strerror(rc);
    return -1;
  }
  return static_cast<int>(n);
}

// The bytes held may run past the header into the body, so the caller must treat that surplus as
// the body's start.
int OrvekHttp::recvHeader(char* buffer, unsigned size, unsigned long timeoutMs) {
  int held = doRecv(buffer, size, timeoutMs);
  if (held <= 0) return held < 0 ? -1 : 0;
  // A server may write its header in pieces; keep reading until it is whole.
  while (static_cast<unsigned>(held) < size) {
    int contentLength = 0;
    int status = 0;
    if (parse_header(buffer, static_cast<size_t>(held), contentLength, status) > 0) break;
    int n = doRecv(buffer + held, size - static_cast<unsigned>(held), timeoutMs);
    // A failure after the first receive is not reported here; the caller notices it when
    // parse_header finds the header incomplete.
    if (n <= 0) break;
    held += n;
  }
  return held;
}

int OrvekHttp::doRecvFile(const char* path, unsigned long timeoutMs, bool keepHeader) {
  _lastErrno = 0;
  if (!path) {
    _lastError = "error: doRecvFile() file path is 0.";
    return -10;
  }
  std::vector<char> block(kFileBlock);
  int received = recvHeader(block.data(), kFileBlock, timeoutMs);
  if (received <= 0) {
    if (received == 0) _lastError = "error: doRecvFile() connection closed.";
    return -15;
  }
  int contentLength = 0;
  int status = 0;
  int headerLength = parse_header(block.data(), static_cast<size_t>(received), contentLength, status);
  if (headerLength > 0 && contentLength == -2) {
    _lastError = "content_length < 0";
    return -11;
  }
  // A reply without Content-Length (-1) is refused too, as its end could not be checked, and so is
  // a partial one (206). This comes before the file is opened, so a refused reply does not
  // truncate what stands at the path.
  if (headerLength == 0 || status != 200 || contentLength < 0) {
    _lastError = "state != 200";
    return -14;
  }
  // A link or a FIFO at the path is never written through or waited on.
  const int fd = orvek_open_own(path, O_TRUNC);
  if (fd < 0) {
    _lastErrno = errno;
    _lastError = "error: doRecvFile() fopen return 0.";
    return kFileNotWritten;
  }
  long long total = keepHeader ? static_cast<long long>(headerLength) + contentLength : contentLength;
  const char* start = keepHeader ? block.data() : block.data() + headerLength;
  // The first block usually holds part of the body: with 4096 bytes received and a header of 200,
  // 3896 are stored from it and the loop fetches the rest.
  long long available = keepHeader ? received : received - headerLength;
  long long written = 0;
  // Writes what was received; false, with the reason kept, when the disk takes no more.
  const auto store = [&](const char* data, long long size) {
    while (size > 0) {
      const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        _lastErrno = n < 0 ? errno : ENOSPC;
        return false;
      }
      data += n;
      size -= n;
      written += n;
    }
    return true;
  };
  // Cut to total, so that bytes sent beyond the announced length never reach the file.
  bool stored = store(start, std::min(available, total));
  int last = received;
  while (stored && last > 0 && written < total) {
    last = doRecv(block.data(), kFileBlock, timeoutMs);
    if (last <= 0) break;
    stored = store(block.data(), std::min<long long>(last, total - written));
  }
  // close may be the first to report a failed write; an earlier write error keeps its own errno.
  if (::close(fd) != 0 && stored) {
    stored = false;
    _lastErrno = errno;
  }
  if (!stored) {
    _lastError = std::string("error: doRecvFile() cannot write the file: ") + std::strerror(_lastErrno);
    return kFileNotWritten;
  }
  // The short file stays on disk; the caller has to deal with it.
  if (written != total) {
    _lastError = "download error, recv len NOT equals file size.";
    return -13;
  }
  // With keepHeader the header's bytes are included.
  return static_cast<int>(total);
}

int OrvekHttp::parse_header(const char* text, size_t size, int& contentLength, int& status) {
  // On either return of 0 the two outputs are left untouched, so the caller sets them beforehand.
  if (!text || size < 21) return 0;
  static const char kEnd[] = "\r\n\r\n";
  const char* end = std::search(text, text + size, kEnd, kEnd + 4);
  if (end == text + size) return 0;
  int headerLength = static_cast<int>(end - text) + 4;
  const char* headerEnd = end + 2;  // keeps the last line's CR LF

  // Status line: "HTTP/x.y NNN reason".
  status = -1;
  const char* lineEnd = std::search(text, headerEnd, kEnd, kEnd + 2);
  // 12 is the length of "HTTP/1.1 200", the shortest status line accepted.
  if (lineEnd - text >= 12 && std::strncmp(text, "HTTP/", 5) == 0) {
    const char* space = std::find(text, lineEnd, ' ');
    // Exactly three digits count: "200 OK" and a bare "200" give 200, while "2000" leaves -1.
    if (lineEnd - space >= 4 && std::isdigit(static_cast<unsigned char>(space[1])) &&
        std::isdigit(static_cast<unsigned char>(space[2])) && std::isdigit(static_cast<unsigned char>(space[3])) &&
        (space + 4 == lineEnd || space[4] == ' ')) {
      status = (space[1] - '0') * 100 + (space[2] - '0') * 10 + (space[3] - '0');
    }
  }

  // Field names are not case-sensitive.
  static const char kName[] = "content-length:";
  const size_t nameLength = sizeof kName - 1;
  contentLength = -1;
  for (const char* line = lineEnd + 2; line < headerEnd;) {
    const char* next = std::search(line, headerEnd, kEnd, kEnd + 2);
    // The length is compared first, so the name check never reads past the line.
    if (static_cast<size_t>(next - line) >= nameLength && equalsIgnoreCase(line, kName, nameLength)) {
      contentLength = parseLength(line + nameLength, next);
      // The first Content-Length decides; a later one is not looked at.
      break;
    }
    line = next + 2;
  }
  return headerLength;
}

void OrvekHttp::setCharset(const char* charset) {
  // The first charset set stays; later calls change nothing.
  if (charset && _headers.find("charset") == _headers.end()) _headers["charset"] = charset;
}

// The name must match in case, and the pointer is good only while that entry stays unchanged.
const char* OrvekHttp::header(const char* name) const {
  auto it = _headers.find(name);
  return it == _headers.end() ? nullptr : it->second.c_str();
}

const char* OrvekHttp::getCharset() const { return header("charset"); }
const char* OrvekHttp::getContentType() const { return header("Content-Type"); }
const char* OrvekHttp::getCookie() const { return header("Cookie"); }

// Without a connection, or when libcurl cannot tell, the address of the last successful query is
// returned.
const char* OrvekHttp::getDstIP() {
  char* ip = nullptr;
  if (_curl && curl_easy_getinfo(static_cast<CURL*>(_curl), CURLINFO_PRIMARY_IP, &ip) == CURLE_OK && ip) _dstIP = ip;
  return _dstIP.c_str();
}

long OrvekHttp::getDstPort() {
  long port = 0;
  if (_curl && curl_easy_getinfo(static_cast<CURL*>(_curl), CURLINFO_PRIMARY_PORT, &port) == CURLE_OK) _dstPort = port;
  return _dstPort;
}

}  // namespace orvek
