#pragma once

namespace Games::CharacterLogic {

// Common base of the player records.
class Obj_Character {
 public:
  bool CanLogic() const { return canLogic_; }
  void SetCanLogic(bool value) { canLogic_ = value; }

 private:
  bool canLogic_ = false;
};

}  // namespace Games::CharacterLogic
