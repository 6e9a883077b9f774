#pragma once

namespace Games::LogicObject {

// An effect descriptor of the stretch kind without data of its own; nothing creates one.
class StretchEffect {};

}  // namespace Games::LogicObject
