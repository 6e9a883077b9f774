#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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

    // Skips a field this class does not read. False when the input ended (only for streams
    // without a limit); throws on invalid tags and truncated fields.
    static bool SkipUnknown(google::protobuf::io::CodedInputStream& input, uint32_t tag);

    static void ReadString(google::protobuf::io::CodedInputStream& input, std::string& value) {
        int length = 0;
        if (!input.ReadVarintSizeAsInt(&length) || !input.ReadString(&value, length)) {
            Fail("Truncated or malformed string");
        }
    }

    template <class Record>
    static void ReadRecord(google::protobuf::io::CodedInputStream& input, Record& record) {
        const google::protobuf::io::CodedInputStream::Limit limit = EnterRecord(input);
        record.ReadFields(input);
        if (!input.DecrementRecursionDepthAndPopLimit(limit)) {
            Fail("Record did not end at its length");
        }
    }

    static size_t LengthDelimitedSize(size_t length) {
        return google::protobuf::io::CodedOutputStream::VarintSize32(ClampLength(length)) + length;
    }

    static int32_t ClampSize(size_t size) {
        return size > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(size);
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

    static google::protobuf::io::CodedInputStream::Limit EnterRecord(
        google::protobuf::io::CodedInputStream& input) {
        int length = 0;
        if (!input.ReadVarintSizeAsInt(&length)) {
            Fail("Truncated or malformed record length");
        }
        const int left = input.BytesUntilLimit();
        if (left >= 0 && length > left) {
            Fail("Truncated record");
        }
        const auto [limit, budget] = input.IncrementRecursionDepthAndPushLimit(length);
        if (budget < 0) {
            Fail("Records are nested too deeply");
        }
        return limit;
    }
};
