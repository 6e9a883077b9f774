#pragma once
#include <string>

// The bundles and shaders this build carries in place of real ones: a sound bundle is a
// prefab with an audio source, its clip and an AudioPlayer; a card picture is a texture.
// Main thread only.
class StandInAssets {
 public:
  // The size of a full card picture.
  static constexpr int kCardPictureWidth = 225;
  static constexpr int kCardPictureHeight = 300;

  // The card-picture shader and the placeholder card picture.
  static void RegisterCore();
  // A bundle for every sound name: the two scene musics long, the effects short.
  static void RegisterSounds();
  static void RegisterSound(const std::string& name, float lengthSeconds);
  static void RegisterCardPicture(const std::string& name, int width, int height);
  // What the data tables name, each once: a card picture for every appearance's body picture
  // and combined-attack portrait, a long sound for every stage's music and a short one for
  // every skill's sound. A table that cannot be read adds nothing of its own (error log).
  static void RegisterNamedByTables();
  // The registry name of a bundle at a path below the bundle folder.
  static std::string BundleFileName(const std::string& pathBelowBundleFolder);
};
