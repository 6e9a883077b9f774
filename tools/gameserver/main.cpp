/*
 * Runs the game server from the command line: it parses the options, sets the signal handlers,
 * makes the server and waits in the main thread. It exits with 2 for bad options, 1 for a standard
 * exception and 0 otherwise.
 */
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "GameServer.h"

namespace {
// A signal handler may write this type, so it only sets the flag and the loop does the rest.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

// Serves on 127.0.0.1 until a signal or the --seconds limit; prints the port it listens on.
int main(int argc, char** argv) {
  ServerOptions options;
  options.logRequests = true;
  std::string error;
  int port = 0;
  double seconds = 600;
  bool help = false;
  if (!options.Parse(argc, argv, error, port, seconds, help)) {
    std::fprintf(stderr, "gameserver: %s\n%s", error.c_str(), ServerOptions::Help().c_str());
    return 2;
  }
  if (help) {
    std::printf("%s", ServerOptions::Help().c_str());
    return 0;
  }
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGINT, OnSignal);
  try {
    GameServer server(options, port);
    std::printf("listening on %d\n", server.port());
    // Into a pipe the line would otherwise stay buffered.
    std::fflush(stdout);
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!g_stop && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gameserver: %s\n", e.what());
    return 1;
  }
  return 0;
}
