#pragma once
#include <cstdint>
#include <string>

// How the local game server behaves; the defaults serve the ordinary road to the main screen.
struct ServerOptions {
  // Folder of the client's sample tables (Card.txt, Copydetail.txt).
  std::string tablesDir;
  // The player's finished tutorial step in the login reply; 0 makes a new player.
  int32_t guideStep = 900;
  // The user data carries an unfinished fight.
  bool lastBattle = false;
  // The listed game server's state (4: under maintenance).
  int32_t serverState = 1;
  // The server list answers with an error this many times before it answers properly.
  int32_t failListTimes = 0;
  // The update server announces a newer version whose files never arrive.
  bool stallUpdate = false;
  // The guest id given to a login without an account id.
  int64_t firstGuestId = 10001;

  // Reads "--name value" pairs; false with a message on anything else.
  bool Parse(int argc, char** argv, std::string& error, int& port, double& seconds);
};
