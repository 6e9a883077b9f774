#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <google/protobuf/io/coded_stream.h>

#include "protocol/messages/InvalidProtocolBufferException.h"

// The reading and sizing steps that every generated message class shares. Each failure of the
// coded streams becomes one InvalidProtocolBufferException.
class CodedWire {
 public:
  // Records open one inside the other; one more fails.
  static constexpr int kRecursionLimit = 64;

  [[noreturn]] static void Fail(const char* text);
  [[noreturn]] static void BadVarint();
  [[noreturn]] static void IndexOutOfRange(const char* field, int32_t index, size_t count);

  // Skips a field this class does not read. False when a stream read to its end (kNoEnd)
  // ended; throws on invalid tags and truncated fields.
  static bool SkipUnknown(google::protobuf::io::CodedInputStream& input, uint32_t tag, int end);

  static void ReadString(google::protobuf::io::CodedInputStream& input, std::string& value) {
    int length = 0;
    if (!input.ReadVarintSizeAsInt(&length) || !input.ReadString(&value, length)) {
      Fail("Truncated or malformed string");
    }
  }

  // Reads a length-delimited record whose fields end at a position of its own. Records are
  // bounded by positions rather than by the stream's pushed limits, which cost calls into the
  // library per record; a field that runs past its record's end is refused once read.
  template <class Record>
  static void ReadRecord(google::protobuf::io::CodedInputStream& input, int enclosingEnd, int depth, Record& record) {
    int length = 0;
    if (!input.ReadVarintSizeAsInt(&length)) {
      Fail("Truncated or malformed record length");
    }
    const int position = input.CurrentPosition();
    if (length > enclosingEnd - position) {
      Fail("Truncated record");
    }
    if (depth >= kRecursionLimit) {
      Fail("Records are nested too deeply");
    }
    record.ReadFields(input, position + length, depth + 1);
  }

  // After a record's last field: it must end exactly where its length said.
  static void CheckEnd(google::protobuf::io::CodedInputStream& input, int end) {
    if (end != kNoEnd && input.CurrentPosition() != end) {
      Fail("Field runs past the end of its record");
    }
  }

  // The end of a top-level read: the stream's limit, or kNoEnd to read to the end of the stream.
  static int EndOf(google::protobuf::io::CodedInputStream& input);

  static constexpr int kNoEnd = INT32_MAX;

  static size_t LengthDelimitedSize(size_t length) {
    return google::protobuf::io::CodedOutputStream::VarintSize32(ClampLength(length)) + length;
  }

  static int32_t ClampSize(size_t size) {
    return size > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(size);
  }

  // Writes size bytes through write(uint8_t* target) -> end: into the stream's own buffer when
  // it has them in one piece, else through an array of that size.
  template <class Writer>
  static void WriteArray(google::protobuf::io::CodedOutputStream& output, int size, const Writer& write) {
    if (uint8_t* direct = output.GetDirectBufferForNBytesAndAdvance(size)) {
      write(direct);
      return;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    write(bytes.data());
    output.WriteRaw(bytes.data(), size);
  }

  // Encodings are limited to 2 GiB by their int32 lengths.
  static void CheckSize(size_t size) {
    if (size >= static_cast<size_t>(INT32_MAX)) {
      Fail("Message is too large to encode");
    }
  }

 private:
  static uint32_t ClampLength(size_t length) {
    return length > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(length);
  }
};
