/*
 * Creates messages by id and converts them to and from byte arrays, leaving the fields to each
 * class's virtual methods. Both directions throw unless the byte count matches exactly.
 */
#include "protocol/messages/PacketDistributed.h"

#include <google/protobuf/io/coded_stream.h>

#include "protocol/messages/CodedWire.h"
#include "protocol/messages/MessageFactory.h"

std::unique_ptr<PacketDistributed> PacketDistributed::CreatePacket(int32_t id) {
  using Factory = kelgame::message::MessageFactory;
  if (id < Factory::kFirstId || id > Factory::kLastId) {
    return nullptr;
  }
  std::unique_ptr<PacketDistributed> packet = kelgame::message::MessageFactory::New(id);
  if (packet) {
    // The id is stamped only here; a message constructed directly reports 0 from getMessageID.
    packet->id_ = id;
  }
  return packet;
}

std::vector<uint8_t> PacketDistributed::ToByteArray() const {
  if (!IsInitialized()) {
    throw InvalidProtocolBufferException("Message is missing required fields");
  }
  const int32_t size = SerializedSize();
  CodedWire::CheckSize(static_cast<size_t>(size));
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  const uint8_t* end = WriteSizedToArray(bytes.data());
  if (end != bytes.data() + size) {
    throw InvalidProtocolBufferException("Encoding did not fill its buffer exactly");
  }
  return bytes;
}

PacketDistributed& PacketDistributed::ParseFrom(const std::vector<uint8_t>& data) {
  // CodedInputStream takes its size as an int, which a longer vector would overflow in the cast
  // below.
  if (data.size() > static_cast<size_t>(INT32_MAX)) {
    throw InvalidProtocolBufferException("Input is too large");
  }
  const int size = static_cast<int>(data.size());
  google::protobuf::io::CodedInputStream input(data.data(), size);
  input.SetRecursionLimit(CodedWire::kRecursionLimit);
  // Bounds every read, the reserve of a string among them, by the input.
  input.PushLimit(size);
  PacketDistributed& parsed = MergeFrom(input, *this);
  // A parse that stops early, say at byte 7 of 10, fails here, though the fields already read stay
  // in this message.
  if (input.CurrentPosition() != size) {
    throw InvalidProtocolBufferException("Message did not end at the end of its input");
  }
  return parsed;
}
