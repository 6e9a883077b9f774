#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <google/protobuf/io/coded_stream.h>

#include "base/Ranges.h"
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

  // The value readers of the generated classes, forced inline: a call for each field would cost
  // as much as the field. An int32 is read as a varint of up to ten bytes (a negative one is
  // sign-extended on the wire) and keeps its low 32 bits.
  [[gnu::always_inline]] static int32_t ReadInt32(google::protobuf::io::CodedInputStream& input) {
    uint32_t value = 0;
    if (!input.ReadVarint32(&value)) {
      BadVarint();
    }
    return static_cast<int32_t>(value);
  }

  // An int32 whose field has a range (a schema's @range): a value outside it makes the message
  // unreadable, the field, the value and the range named.
  [[gnu::always_inline]] static int32_t ReadInt32In(google::protobuf::io::CodedInputStream& input, base::Range range,
                                                    const char* field) {
    const int32_t value = ReadInt32(input);
    if (!range.Holds(value)) {
      OutOfRange(field, value, range);
    }
    return value;
  }
  [[noreturn]] static void OutOfRange(const char* field, int32_t value, base::Range range);

  [[gnu::always_inline]] static int64_t ReadInt64(google::protobuf::io::CodedInputStream& input) {
    return static_cast<int64_t>(ReadUInt64(input));
  }

  [[gnu::always_inline]] static uint64_t ReadUInt64(google::protobuf::io::CodedInputStream& input) {
    uint64_t value = 0;
    if (!input.ReadVarint64(&value)) {
      BadVarint();
    }
    return value;
  }

  // Reads the tag when the field it names comes next, before the position end; false, reading
  // nothing, otherwise.
  [[gnu::always_inline]] static bool ExpectNext(google::protobuf::io::CodedInputStream& input, int end, uint32_t tag) {
    return input.CurrentPosition() < end && input.ExpectTag(tag);
  }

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

  // The sizes of values without their keys.
  static size_t Int32Size(int32_t value) {
    return google::protobuf::io::CodedOutputStream::VarintSize32SignExtended(value);
  }
  static size_t Int64Size(int64_t value) { return UInt64Size(static_cast<uint64_t>(value)); }
  static size_t UInt64Size(uint64_t value) { return google::protobuf::io::CodedOutputStream::VarintSize64(value); }
  static size_t StringSize(const std::string& value) { return LengthDelimitedSize(value.size()); }
  // Sizes the record afresh, leaving its size for WriteRecord.
  template <class Record>
  static size_t RecordSize(const Record& record) {
    return LengthDelimitedSize(record.ComputeSize());
  }

  static size_t LengthDelimitedSize(size_t length) {
    return google::protobuf::io::CodedOutputStream::VarintSize32(ClampLength(length)) + length;
  }

  // The value writers of the generated classes, after the key the class wrote: into an array
  // sized beforehand, through the coded stream's array writers. The generated writers inline
  // them with what they call.
  static uint8_t* WriteInt32(int32_t value, uint8_t* ptr) {
    return google::protobuf::io::CodedOutputStream::WriteVarint32SignExtendedToArray(value, ptr);
  }
  static uint8_t* WriteInt64(int64_t value, uint8_t* ptr) {
    return google::protobuf::io::CodedOutputStream::WriteVarint64ToArray(static_cast<uint64_t>(value), ptr);
  }
  static uint8_t* WriteUInt64(uint64_t value, uint8_t* ptr) {
    return google::protobuf::io::CodedOutputStream::WriteVarint64ToArray(value, ptr);
  }
  static uint8_t* WriteString(const std::string& value, uint8_t* ptr) {
    return google::protobuf::io::CodedOutputStream::WriteStringWithSizeToArray(value, ptr);
  }
  // The size the record's last sizing left, then its fields.
  template <class Record>
  static uint8_t* WriteRecord(const Record& record, uint8_t* ptr) {
    return record.WriteFields(WriteLength(record.CachedSize(), ptr));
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
  static uint8_t* WriteLength(int32_t length, uint8_t* ptr) {
    return google::protobuf::io::CodedOutputStream::WriteVarint32ToArray(static_cast<uint32_t>(length), ptr);
  }

  static uint32_t ClampLength(size_t length) {
    return length > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(length);
  }
};
