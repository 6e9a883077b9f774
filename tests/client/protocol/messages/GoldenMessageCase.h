#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/messages/Messages.h"

// Byte-example cases of the message groups: each is filled through the factory, encoded, compared
// byte for byte, read back into a fresh object, checked and written again.
namespace golden {

using kelgame::message::MessageID;
using Bytes = std::vector<uint8_t>;

Bytes H(std::string_view hex);
Bytes operator+(Bytes a, const Bytes& b);
std::string Hex(const Bytes& bytes);

// The writer alone, without the initialisation test of ToByteArray: the only way
// to see the bytes of a message whose required fields are absent.
Bytes Write(const PacketDistributed& m);

enum class Mode {
  Encode,  // filled, encoded with ToByteArray, read back, written again
  Write,   // as Encode, but the message lacks required fields, so only the writer runs
  Read,    // bytes from the server, only read
};

struct Golden {
  std::string name;
  int32_t id;
  Mode mode;
  std::function<void(PacketDistributed&)> fill;
  Bytes bytes;
  std::function<void(const PacketDistributed&)> check;
};

template <class T>
Golden Case(std::string name, MessageID id, Mode mode, std::function<void(T&)> fill, Bytes bytes,
            std::function<void(const T&)> check = {}) {
  Golden g{std::move(name), static_cast<int32_t>(id), mode, {}, std::move(bytes), {}};
  if (fill) g.fill = [fill](PacketDistributed& m) { fill(dynamic_cast<T&>(m)); };
  if (check) g.check = [check](const PacketDistributed& m) { check(dynamic_cast<const T&>(m)); };
  return g;
}

template <class T>
Golden Read(std::string name, MessageID id, Bytes bytes, std::function<void(const T&)> check) {
  return Case<T>(std::move(name), id, Mode::Read, {}, std::move(bytes), std::move(check));
}

void RunGolden(const Golden& g);
void PrintTo(const Golden& g, std::ostream* os);
std::string CaseName(const testing::TestParamInfo<Golden>& info);

}  // namespace golden
