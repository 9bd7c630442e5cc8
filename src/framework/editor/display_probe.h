#pragma once
// Whether an X server answers at all, asked without Xlib: XOpenDisplay waits
// for the server's greeting with no time limit, which would hold a host up
// forever on a display whose server is stopped.

#include <chrono>

namespace tarn::fw {

// Connects to the server that display_name names ("[host]:N[.S]"; local
// displays through their socket, others over TCP), sends a connection setup
// and waits up to `timeout` for any reply (accepted or refused: both mean the
// server is alive). Leaves nothing open. [thread-safe]
bool x_server_answers(const char* display_name, std::chrono::milliseconds timeout);

}  // namespace tarn::fw
