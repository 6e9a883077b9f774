#include "protocol/messages/CodedWire.h"

#include <stdexcept>
#include <string>

#include <google/protobuf/wire_format_lite.h>

void CodedWire::Fail(const char* text) { throw InvalidProtocolBufferException(text); }

void CodedWire::BadVarint() { Fail("Truncated or malformed varint"); }

void CodedWire::IndexOutOfRange(const char* field, int32_t index, size_t count) {
  throw std::out_of_range(std::string(field) + ": index " + std::to_string(index) + " outside [0, " +
                          std::to_string(count) + ")");
}

int CodedWire::EndOf(google::protobuf::io::CodedInputStream& input) {
  const int left = input.BytesUntilLimit();
  return left < 0 ? kNoEnd : input.CurrentPosition() + left;
}

bool CodedWire::SkipUnknown(google::protobuf::io::CodedInputStream& input, uint32_t tag, int end) {
  using google::protobuf::internal::WireFormatLite;
  if (tag == 0) {
    // Readers stop at their end before reading a tag, so a 0 here is a zero tag, a
    // malformed one, or the end of a stream read to its end.
    if (end == kNoEnd && input.ConsumedEntireMessage()) {
      return false;
    }
    Fail("Invalid tag (zero or malformed)");
  }
  if (WireFormatLite::GetTagFieldNumber(tag) == 0) {
    Fail("Invalid tag (field number zero)");
  }
  const auto wireType = WireFormatLite::GetTagWireType(tag);
  if (wireType == WireFormatLite::WIRETYPE_END_GROUP) {
    Fail("Invalid tag (end of a group that was not started)");
  }
  if (!WireFormatLite::SkipField(&input, tag)) {
    Fail(wireType == WireFormatLite::WIRETYPE_START_GROUP ? "Malformed, truncated or too deep group"
                                                          : "Invalid wire type or truncated field");
  }
  return true;
}
