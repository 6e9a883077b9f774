#pragma once

// The tutorial's windows: the guide overlay, and login windows 1 (card choice), 2 (card
// presentation) and 3 (story), in place of their placeholders, with the shaders and the music
// of the card choice.
class TutorialPrefabs {
 public:
  static void Register();
};
