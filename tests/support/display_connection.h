#pragma once

struct xcb_connection_t;

namespace testsupport {

// A connection to the X display, held for the life of a GUI test program.
//
// A display server started without -noreset (a plain `xvfb-run`) resets
// whenever its last client leaves, and drops every client that connects
// while it does: a test program that started at that moment died in Qt's
// connection. This connection is made first and retried until a round trip
// succeeds, so the server is past any reset and keeps running while Qt
// connects and for as long as the program lives. Without a display (no
// DISPLAY, or nothing answers within the wait) it holds nothing and Qt
// reports the missing display as usual.
class DisplayConnection {
 public:
  DisplayConnection();
  ~DisplayConnection();
  DisplayConnection(const DisplayConnection&) = delete;
  DisplayConnection& operator=(const DisplayConnection&) = delete;

 private:
  xcb_connection_t* connection_ = nullptr;
};

}  // namespace testsupport
