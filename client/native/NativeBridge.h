#pragma once

// The client's wiring of the native side: native messages by name reach the engine's
// SendMessage, and the main run loop turns once a frame.
class NativeBridge {
 public:
  // Wires the message hook; with device_plugin on in the login settings, reports the iPhone
  // player and runs the shell's launch step. Call once at start, before the first scene.
  static void Start();
  // Native messages go to the named object's SendMessage (a receiver is required).
  static void WireMessages();
  // One run-loop turn with the frame's unscaled time.
  static void RunFrame(float unscaledDeltaTime);
};
