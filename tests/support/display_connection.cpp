/*
 * Opens an X connection through xcb before anything else connects. It tries again every 20 ms for
 * up to 30 seconds until the server answers a round trip, then keeps the connection until
 * destruction. If DISPLAY is unset or empty, or no attempt is answered in time, connection_ stays
 * null and the destructor does nothing.
 */
#include "tests/support/display_connection.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace testsupport {

namespace {

constexpr auto kResetWait = std::chrono::seconds(30);
constexpr auto kRetryPause = std::chrono::milliseconds(20);

// Connects and completes one round trip; null when the server refused or
// dropped the connection.
xcb_connection_t* ConnectWithRoundTrip() {
  // A null display name makes xcb use DISPLAY. xcb_connect returns a connection object even on
  // failure, and that object must still be disconnected.
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (!xcb_connection_has_error(connection)) {
    xcb_generic_error_t* error = nullptr;
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), &error);
    // Only a reply with no error counts as an answer. Both results come from malloc, and either
    // may be null, which free accepts.
    const bool answered = reply != nullptr && error == nullptr;
    std::free(reply);
    std::free(error);
    if (answered) return connection;
  }
  xcb_disconnect(connection);
  return nullptr;
}

}  // namespace

DisplayConnection::DisplayConnection() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return;
  const auto deadline = std::chrono::steady_clock::now() + kResetWait;
  // The loop stops at the first answered connection, or after the deadline with connection_ still
  // null.
  while ((connection_ = ConnectWithRoundTrip()) == nullptr && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(kRetryPause);
}

DisplayConnection::~DisplayConnection() {
  if (connection_ != nullptr) xcb_disconnect(connection_);
}

}  // namespace testsupport
