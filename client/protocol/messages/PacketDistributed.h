#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/messages/InvalidProtocolBufferException.h"

namespace google::protobuf::io {
class CodedInputStream;
class CodedOutputStream;
}  // namespace google::protobuf::io

// Base of every protocol message. The message id travels beside the encoding, never in it.
class PacketDistributed {
 public:
  virtual ~PacketDistributed() = default;

  // A new empty message of the class with that id (the ids MessageID gives the classes), or null.
  static std::unique_ptr<PacketDistributed> CreatePacket(int32_t id);

  // The encoding; throws InvalidProtocolBufferException when a required field is missing.
  std::vector<uint8_t> ToByteArray() const;
  // Reads an encoding into this message and returns it; throws InvalidProtocolBufferException on
  // bad input, keeping the fields read before the fault. Required fields are not checked.
  PacketDistributed& ParseFrom(const std::vector<uint8_t>& data);

  int32_t getMessageID() const { return id_; }

  virtual bool IsInitialized() const = 0;
  // Reads into target, which must be of this message's class (std::bad_cast otherwise).
  virtual PacketDistributed& MergeFrom(google::protobuf::io::CodedInputStream& input, PacketDistributed& target) = 0;
  virtual void WriteTo(google::protobuf::io::CodedOutputStream& output) const = 0;
  // Sizes the whole message afresh, so a change made after an earlier sizing always counts.
  virtual int32_t SerializedSize() const = 0;

 protected:
  PacketDistributed() = default;
  PacketDistributed(const PacketDistributed&) = default;
  PacketDistributed(PacketDistributed&&) noexcept = default;
  PacketDistributed& operator=(const PacketDistributed&) = default;
  PacketDistributed& operator=(PacketDistributed&&) noexcept = default;

  // Writes into target, which holds the size the last SerializedSize gave, with the sizes that
  // left, so ToByteArray sizes only once; returns the end of what was written.
  virtual uint8_t* WriteSizedToArray(uint8_t* target) const = 0;

 private:
  int32_t id_ = 0;
};
