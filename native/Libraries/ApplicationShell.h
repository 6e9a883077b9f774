#pragma once

// The application shell's audio-session steps: solo ambient and active at launch (before the
// engine starts), inactive in the background, active again in the foreground, after which the
// engine view's drawing surface is recreated when it was lost. Each step names itself on
// standard output.
class ApplicationShell {
 public:
  static void DidFinishLaunching();
  static void DidEnterBackground();
  static void WillEnterForeground();
};
