#include "protocol/messages/CodedWire.h"

#include <stdexcept>
#include <string>

void CodedWire::Fail(const char* text) { throw InvalidProtocolBufferException(text); }

void CodedWire::BadVarint() { Fail("Truncated or malformed varint"); }

void CodedWire::OutOfRange(const char* field, int32_t value, base::Range range) {
  throw InvalidProtocolBufferException(std::string(field) + " is " + std::to_string(value) + ", outside its range " +
                                       range.Text());
}

void CodedWire::IndexOutOfRange(const char* field, int32_t index, size_t count) {
  throw std::out_of_range(std::string(field) + ": index " + std::to_string(index) + " outside [0, " +
                          std::to_string(count) + ")");
}

int CodedWire::EndOf(google::protobuf::io::CodedInputStream& input) {
  const int left = input.BytesUntilLimit();
  return left < 0 ? kNoEnd : input.CurrentPosition() + left;
}

namespace {

using google::protobuf::io::CodedInputStream;

// The wire types of a field's key (its low three bits).
enum WireType : uint32_t {
  kVarint = 0,
  kFixed64 = 1,
  kLengthDelimited = 2,
  kStartGroup = 3,
  kEndGroup = 4,
  kFixed32 = 5,
};

constexpr uint32_t WireTypeOf(uint32_t tag) { return tag & 7u; }

bool SkipField(CodedInputStream& input, uint32_t tag);

// The fields of a group up to its end key, which must close this group: groups nest no deeper
// than the stream's recursion limit.
bool SkipGroup(CodedInputStream& input, uint32_t startTag) {
  if (!input.IncrementRecursionDepth()) {
    return false;
  }
  for (;;) {
    const uint32_t tag = input.ReadTag();
    // 0 is the end of the input or a malformed key: the group was not closed.
    if (tag == 0 || WireTypeOf(tag) == kEndGroup) {
      break;
    }
    if (!SkipField(input, tag)) {
      return false;
    }
  }
  input.DecrementRecursionDepth();
  return input.LastTagWas((startTag & ~7u) | kEndGroup);
}

bool SkipField(CodedInputStream& input, uint32_t tag) {
  switch (WireTypeOf(tag)) {
    case kVarint: {
      uint64_t value = 0;
      return input.ReadVarint64(&value);
    }
    case kFixed64: {
      uint64_t value = 0;
      return input.ReadLittleEndian64(&value);
    }
    case kLengthDelimited: {
      uint32_t length = 0;
      // A length past 2 GiB is negative as an int, which Skip refuses.
      return input.ReadVarint32(&length) && input.Skip(static_cast<int>(length));
    }
    case kStartGroup: return SkipGroup(input, tag);
    case kFixed32: {
      uint32_t value = 0;
      return input.ReadLittleEndian32(&value);
    }
    default:  // an end key outside its group, or wire types 6 and 7
      return false;
  }
}

}  // namespace

bool CodedWire::SkipUnknown(google::protobuf::io::CodedInputStream& input, uint32_t tag, int end) {
  if (tag == 0) {
    // Readers stop at their end before reading a tag, so a 0 here is a zero tag, a
    // malformed one, or the end of a stream read to its end.
    if (end == kNoEnd && input.ConsumedEntireMessage()) {
      return false;
    }
    Fail("Invalid tag (zero or malformed)");
  }
  if ((tag >> 3) == 0) {
    Fail("Invalid tag (field number zero)");
  }
  const uint32_t wireType = WireTypeOf(tag);
  if (wireType == kEndGroup) {
    Fail("Invalid tag (end of a group that was not started)");
  }
  if (!SkipField(input, tag)) {
    Fail(wireType == kStartGroup ? "Malformed, truncated or too deep group" : "Invalid wire type or truncated field");
  }
  return true;
}
