#pragma once
#include <atomic>
#include <chrono>
#include <map>
#include <ostream>
#include <string>

namespace orvek {

// Waits until the socket is readable (forRead non-zero) or writable, has an error, or the
// time-out passes: the number of ready sockets, 0 on time-out, negative on error.
int wait_on_socket(int sock, int forRead, long timeoutMs);

// The updater's HTTP/1.1 client: libcurl only resolves and connects, the GET request and the
// reply are written and read here over the connected socket. One transfer at a time.
class OrvekHttp {
 public:
  // doGet: the socket did not become writable within the time-out.
  static constexpr int kSocketNotWritable = -4;
  // Codes of doGet beyond the connection failures.
  static constexpr int kRefusedAddress = -6;
  // doRecvFile: the file cannot be opened or written.
  static constexpr int kFileNotWritten = -12;

  OrvekHttp();
  ~OrvekHttp();
  OrvekHttp(const OrvekHttp&) = delete;
  OrvekHttp& operator=(const OrvekHttp&) = delete;

  void setURL(const char* url);
  // The request line's target; spaces are sent as %20.
  void setRequest(const char* request);
  const char* getLastError() const;

  // Connects to the URL and sends the request: bytes sent, or a negative code.
  int doGet(const char* body, unsigned bodyLength, unsigned long timeoutMs, unsigned long rangeStart,
            unsigned long rangeEnd);
  void formatHeader(std::ostream& out, unsigned long contentLength, bool post, unsigned long rangeStart,
                    unsigned long rangeEnd);
  // One receive: bytes received (0 when the peer closed), or -1.
  int doRecv(char* buffer, unsigned size, unsigned long timeoutMs);
  // Receives until the reply header is complete in the buffer, the buffer is full or the peer
  // stops sending: the bytes held, or -1 when the first receive failed.
  int recvHeader(char* buffer, unsigned size, unsigned long timeoutMs);
  // Receives a whole reply of status 200 into a file: the body length, or a negative code (-12:
  // the file cannot be opened or written, getLastErrno tells why; -13: the reply ended short).
  // Whatever stands at the path and is not a plain file (a link, a FIFO) is refused, not used.
  [[nodiscard]] int doRecvFile(const char* path, unsigned long timeoutMs, bool keepHeader);
  // The system's reason of the last doRecvFile that could not open or write its file; 0 otherwise.
  int getLastErrno() const { return _lastErrno; }

  // Parses a reply header held in the first size bytes of text: the header's length (0 when
  // incomplete). status comes from the status line (-1 when it has none); contentLength is -1
  // when the field is absent and -2 when it is not a whole non-negative number.
  static int parse_header(const char* text, size_t size, int& contentLength, int& status);

  void setCharset(const char* charset);
  const char* getCharset() const;
  const char* getContentType() const;
  const char* getCookie() const;
  const char* getDstIP();
  long getDstPort();

  // While the flag is set, waits end early and the transfer fails.
  void setInterruptFlag(const std::atomic<bool>* flag);
  // Bounds a whole exchange: past this time every connect, send and receive fails at once,
  // however each wait went. A default-made time point removes the bound.
  void setDeadline(std::chrono::steady_clock::time_point deadline);

 private:
  int waitSocket(bool forRead, unsigned long timeoutMs);
  bool interrupted() const;
  bool pastDeadline() const;
  // The wait of timeoutMs cut to the time left before the deadline.
  unsigned long boundedWait(unsigned long timeoutMs) const;
  const char* header(const char* name) const;
  void release();

  std::string _url;
  std::string _request;
  std::string _lastError;
  int _lastErrno = 0;
  std::string _dstIP;
  long _dstPort = 0;
  void* _curl = nullptr;
  long _socket = -1;
  std::map<std::string, std::string> _headers;
  const std::atomic<bool>* _interrupt = nullptr;
  std::chrono::steady_clock::time_point _deadline{};
};

}  // namespace orvek
