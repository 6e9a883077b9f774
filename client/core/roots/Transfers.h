#pragma once

// The transfers the game waits on, whose time-outs count game time: whoever steps the game
// faster than real time (the client's --fast, the test worlds) keeps real time while one is in
// flight, so that no time-out fires early.
struct Transfers {
  // A message to the game server not yet answered (a reply already queued only waits for the
  // game's reply tick).
  bool message = false;
  // A web request.
  bool web = false;
  // A native load on the main run loop (the tracking pings).
  bool native = false;
  // The resource update's checks and downloads.
  bool update = false;

  static Transfers Now();
  // Any of them.
  static bool InFlight();
};
