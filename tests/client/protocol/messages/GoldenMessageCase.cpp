/*
 * Runs one Golden case and holds the byte helpers for it. RunGolden builds the message from its
 * id, fills and encodes it, then parses the expected bytes into a second object, checks that and
 * writes it again; a Read case only parses and checks.
 */
#include "GoldenMessageCase.h"

#include "MessageTestBytes.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <ostream>
#include <stdexcept>

namespace golden {

Bytes H(std::string_view hex) { return MessageTestBytes::Hex(std::string(hex)); }

// Bytes is a std::vector, so callers outside this namespace need a using directive to find this
// operator.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string Hex(const Bytes& bytes) { return MessageTestBytes::ToHex(bytes); }

Bytes Write(const PacketDistributed& m) {
  // The buffer has exactly the announced size: writing more sets HadError, writing less shows in
  // ByteCount.
  Bytes out(static_cast<size_t>(m.SerializedSize()));
  google::protobuf::io::ArrayOutputStream array(out.data(), static_cast<int>(out.size()));
  google::protobuf::io::CodedOutputStream stream(&array);
  m.WriteTo(stream);
  EXPECT_FALSE(stream.HadError());
  EXPECT_EQ(stream.ByteCount(), static_cast<int>(out.size()));
  return out;
}

namespace {

Bytes Encoded(PacketDistributed& m, Mode mode) { return mode == Mode::Write ? Write(m) : m.ToByteArray(); }

}  // namespace

void RunGolden(const Golden& g) {
  if (g.mode != Mode::Read) {
    auto made = PacketDistributed::CreatePacket(g.id);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getMessageID(), g.id);
    // An Encode or Write case needs a fill, even an empty one, since calling an unset
    // std::function throws.
    g.fill(*made);
    if (g.mode == Mode::Write) {
      EXPECT_THROW(made->ToByteArray(), std::runtime_error);
    }
    // Compared as hex text, so a failure prints readable bytes.
    EXPECT_EQ(Hex(Encoded(*made, g.mode)), Hex(g.bytes));
  }
  auto parsed = PacketDistributed::CreatePacket(g.id);
  ASSERT_NE(parsed, nullptr);
  parsed->ParseFrom(g.bytes);
  if (g.check) g.check(*parsed);
  // Read back, a record field that was written empty counts as present, and may
  // then lack its own required fields: only the writer runs here.
  if (g.mode != Mode::Read) {
    EXPECT_EQ(Hex(Write(*parsed)), Hex(g.bytes));
  }
}

void PrintTo(const Golden& g, std::ostream* os) { *os << g.name; }

std::string CaseName(const testing::TestParamInfo<Golden>& info) { return info.param.name; }

}  // namespace golden
