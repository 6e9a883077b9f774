#pragma once

namespace Games::LogicObject {

// The turn, in degrees about the view axis, of a sprite drawn pointing along its local +y so
// that it points along (dx, dy): straight up is 0, straight down -180. A zero vector has no
// direction and gives 0 (the sprite keeps pointing up).
float AimAngle(float dx, float dy);

}  // namespace Games::LogicObject
