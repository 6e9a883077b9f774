#pragma once
#include <cstdint>
#include <utility>
#include <vector>

// A fault a request id answers with, on demand of a test or a server option, in place of its
// ordinary reply. A fault answers without changing any player, except Late and CutBody, which
// run the request and only delay or shorten its reply.
struct Fault {
  enum class Kind {
    ErrorCode,   // an SCErrorMsg with code
    Silence,     // no reply until the server stops (then a bodiless failure)
    Late,        // the ordinary reply after delayMs
    CutBody,     // the ordinary reply with only the first half of its body
    StoredBody,  // replyId and body as given (a recorded fight log, for instance)
  };
  Kind kind = Kind::ErrorCode;
  int32_t code = 0;
  int32_t delayMs = 0;
  int32_t replyId = 0;
  std::vector<uint8_t> body;
  int32_t times = -1;  // how many requests it answers; -1: every one
  int32_t after = 0;   // how many requests are answered as usual before it starts

  static Fault Error(int32_t code) { return Make(Kind::ErrorCode, code, 0, 0, {}); }
  static Fault Silent() { return Make(Kind::Silence, 0, 0, 0, {}); }
  static Fault Delay(int32_t ms) { return Make(Kind::Late, 0, ms, 0, {}); }
  static Fault Cut() { return Make(Kind::CutBody, 0, 0, 0, {}); }
  static Fault Stored(int32_t replyId, std::vector<uint8_t> body) {
    return Make(Kind::StoredBody, 0, 0, replyId, std::move(body));
  }
  // The same fault for only the next count requests.
  Fault Times(int32_t count) const {
    Fault copy = *this;
    copy.times = count;
    return copy;
  }
  // The same fault once the next count requests have been answered as usual: counted by the
  // server as they come, so a test need not watch for them.
  Fault After(int32_t count) const {
    Fault copy = *this;
    copy.after = count;
    return copy;
  }

 private:
  static Fault Make(Kind kind, int32_t code, int32_t delayMs, int32_t replyId, std::vector<uint8_t> body) {
    Fault fault;
    fault.kind = kind;
    fault.code = code;
    fault.delayMs = delayMs;
    fault.replyId = replyId;
    fault.body = std::move(body);
    return fault;
  }
};
