/*
 * Parses arbitrary bytes as a picked message class and checks that its encoding is stable. A
 * refused body ends the run quietly, while a wrong size, an encoding that cannot be read back or a
 * changed second encoding aborts, which a fuzzer records as a crash.
 */
#include "fuzz/FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include "fixtures/MessageFactory.h"
#include "protocol/messages/MessageFactory.h"

namespace {

using RealFactory = kelgame::message::MessageFactory;
using FixtureFactory = fixture::MessageFactory;
constexpr int32_t kRealCount = RealFactory::kClassCount;
constexpr int32_t kFixtureCount = FixtureFactory::kClassCount;

// Encodes without the required-field test, so that partial messages round-trip too.
std::vector<uint8_t> Encode(const PacketDistributed& message) {
  const int32_t size = message.SerializedSize();
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  google::protobuf::io::ArrayOutputStream array(bytes.data(), size);
  google::protobuf::io::CodedOutputStream output(&array);
  message.WriteTo(output);
  // Gives back the unused buffer before the count is taken. Writing too much shows as HadError,
  // too little as a ByteCount below size.
  output.Trim();
  if (output.HadError() || output.ByteCount() != size) {
    std::fprintf(stderr, "encoding does not match its size\n");
    std::abort();
  }
  return bytes;
}

}  // namespace

std::unique_ptr<PacketDistributed> FuzzInput::Pick(uint8_t selector) {
  // The remainder maps any byte to a class; indexes from kRealCount on belong to the fixtures.
  const int32_t index = selector % (kRealCount + kFixtureCount);
  if (index < kRealCount) {
    return PacketDistributed::CreatePacket(RealFactory::kClassIds[index]);
  }
  return FixtureFactory::New(FixtureFactory::kClassIds[index - kRealCount]);
}

void FuzzInput::Run(const uint8_t* data, size_t size) {
  if (size == 0) {
    return;
  }
  std::unique_ptr<PacketDistributed> message = Pick(data[0]);
  if (!message) {
    return;  // no real schema in this build
  }
  const std::vector<uint8_t> body(data + 1, data + size);
  try {
    message->ParseFrom(body);
  } catch (const InvalidProtocolBufferException&) {
    return;
  }
  const std::vector<uint8_t> first = Encode(*message);
  std::unique_ptr<PacketDistributed> again = Pick(data[0]);
  try {
    again->ParseFrom(first);
  } catch (const InvalidProtocolBufferException& error) {
    std::fprintf(stderr, "own encoding does not read back: %s\n", error.what());
    std::abort();
  }
  // Compares the two encodings, not the input, which may hold the same message in other bytes.
  if (Encode(*again) != first) {
    std::fprintf(stderr, "encoding changed after a round trip\n");
    std::abort();
  }
  if (message->IsInitialized()) {
    static_cast<void>(message->ToByteArray());
  }
}
