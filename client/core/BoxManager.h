#pragma once

// The pop-up service. For now it only notes the pop-up asked for in the log; the pop-up
// boxes themselves come with the pop-up work.
class BoxManager {
 public:
  static void showMessageByID(int popupId);
};
