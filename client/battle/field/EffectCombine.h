#pragma once

namespace Games::LogicObject {

// An effect descriptor without data of its own; nothing creates one.
class EffectCombine {};

}  // namespace Games::LogicObject
