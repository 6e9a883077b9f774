#pragma once

namespace Games::LogicObject {

// A skill's state record without data of its own; nothing creates one.
class SkillState {};

}  // namespace Games::LogicObject
