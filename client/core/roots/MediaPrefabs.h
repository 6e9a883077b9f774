/*
 * Holds the child names of the web box and declares the call that registers its builder.
 */
#pragma once

// The prefabs of the web box.
class MediaPrefabs {
 public:
  static constexpr const char* DefaultFrameName = "DefaultFrame";
  static constexpr const char* NoticeFrameName = "NoticeFrame";
  static constexpr const char* StrategyFrameName = "StrategyFrame";
  static constexpr const char* CloseButtonName = "Close";

  static void Register();
};
