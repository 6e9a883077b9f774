#pragma once

// A TCP socket listening on 127.0.0.1 at a port the system chose, which it writes to port.
// Throws std::runtime_error when it cannot listen; the caller closes the socket.
int ListenOnLoopback(int& port);
