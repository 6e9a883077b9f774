#pragma once

// Installation-wide facts kept in the preference store.
class GlobalSave {
 public:
  // An int: absent (a fresh installation) reads as -1, set to 1 once the first launch is done.
  static constexpr const char* FirstSetupKey = "FirstSetup";

  // True until SetFirstSetup has run once on this installation.
  static bool IsFirstSetup();
  // Records the first launch and saves the store at once, so that a crash later in this run
  // does not send the first-launch ping again next time.
  static void SetFirstSetup();
};
