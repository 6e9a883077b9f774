#pragma once
#include <iosfwd>
#include <string>

#include "ClientOptions.h"

// The client process: checks its folders, loads the preferences, boots the start scene and
// runs the frame loop in real time at the target frame rate until its run length is over or
// it is told to stop, then quits, which saves the preferences.
class ClientApp {
 public:
  static constexpr const char* RunCountKey = "ClientRunCount";
  static constexpr int DefaultFrameRate = 30;
  // The exit status of a --walk that did not reach the main screen.
  static constexpr int WalkFailed = 3;
  // The exit status of a start on a data folder another client is using.
  static constexpr int FolderInUse = 4;
  // How much game time a --walk gets when no run length is given: the main road and a stage of
  // three fights at speed 3.
  static constexpr double DefaultWalkSeconds = 240.0;
  // The same for --walk=new-player: the whole tutorial, six stages of three fights at speed 1.
  static constexpr double NewPlayerWalkSeconds = 600.0;
  // For --walk=random, on top of the road: a press, with the fight it may start at speed 1.
  static constexpr double RandomWalkSecondsPerPress = 30.0;

  // The exit status: 0, 1 when the preferences could not be saved, 2 for unusable folders, 4
  // when another client holds the data folder.
  static int Run(const ClientOptions& options, const std::string& executablePath, std::ostream& out, std::ostream& err);
  // Stops the loop after the current frame; safe from a signal handler.
  static void RequestStop();

  // The resources folder installed with the executable: beside it, or in the share folder of
  // its install prefix. Empty when neither exists.
  static std::string FindResources(const std::string& executablePath);
};
