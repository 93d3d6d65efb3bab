// The recording stand-in for the instrument's USB library used by the
// packet-level tests. Built with FAKE_USB2_REDUCED it lacks UsbParIn,
// UsbI2CReadByte and UsbSetIOState, for the tests of missing entry points.
#include "tests/instrument/fake_usb2.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <set>
#include <type_traits>
#include <vector>

#include "src/instrument/usb2_api.h"

// C linkage and default visibility export each entry under its plain, unmangled name, even when
// the build hides symbols by default.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// One logged call: the fixed-size summary handed back by FakeUsbGetCall, plus a copy of the
// payload bytes for FakeUsbGetCallBytes.
struct Recorded {
  FakeUsbCall call;
  std::vector<std::uint8_t> bytes;
};

// All fake state lives here behind one mutex. It holds the call log, the queued input for UsbParIn
// and UsbI2CReadByte, the addresses that refuse I2C traffic, the connection flag, the error code
// UsbGetError returns, and the unplug countdown, where -1 means never.
struct FakeState {
  std::mutex mutex;
  std::vector<Recorded> calls;
  std::deque<std::uint8_t> parIn;
  std::deque<std::uint8_t> i2cReads;
  std::set<std::uint8_t> naks;
  bool present = true;
  std::uint8_t error = 0;
  std::int32_t callsBeforeUnplug = -1;
};

FakeState& State() {
  // A function-local static is built on first use, so the exported entries work whatever order
  // static objects are set up in.
  static FakeState state;
  return state;
}

// Counts the call towards an unplug; true while the device is connected.
bool Connected(FakeState& state) {
  // Called with the mutex held. For FakeUsbUnplugAfter(2), the first two calls count down to 0 and
  // succeed, and the third finds 0 and clears present. The countdown then stays at 0, so every
  // later call clears present again, even after FakeUsbSetPresent(1), until a reset or a new
  // countdown.
  if (state.callsBeforeUnplug == 0) state.present = false;
  if (state.callsBeforeUnplug > 0) --state.callsBeforeUnplug;
  return state.present;
}

std::uint8_t Record(FakeState& state, FakeUsbEntry entry, std::uint8_t device, std::uint32_t first,
                    std::uint32_t second, const std::uint8_t* bytes, std::uint32_t count, bool ok) {
  // The meaning of first and second depends on the entry: an address, a count, a mode, a pin or a
  // port. Bytes are copied only when a pointer is given, and the return mirrors the library's 1
  // for success and 0 for failure.
  Recorded recorded{{entry, device, first, second, count, static_cast<std::uint8_t>(ok ? 1 : 0)}, {}};
  if (bytes != nullptr) recorded.bytes.assign(bytes, bytes + count);
  state.calls.push_back(std::move(recorded));
  return ok ? 1 : 0;
}

std::uint8_t Simple(FakeUsbEntry entry, std::uint8_t device, std::uint32_t first = 0, std::uint32_t second = 0) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // Entries without a payload fail only when the device is disconnected.
  const bool ok = Connected(state);
  return Record(state, entry, device, first, second, nullptr, 0, ok);
}

std::uint8_t I2C(FakeUsbEntry entry, std::uint8_t device, std::uint8_t address, const std::uint8_t* bytes,
                 std::uint32_t count) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // Connected runs first, so a NAKed call still counts towards an unplug; its bytes are logged
  // even when the call fails.
  const bool ok = Connected(state) && state.naks.count(address) == 0;
  return Record(state, entry, device, address, count, bytes, count, ok);
}

}  // namespace

FAKE_EXPORT std::uint8_t UsbInit(std::uint8_t device) { return Simple(FakeUsbInit, device); }

FAKE_EXPORT std::uint8_t UsbDevicePresent(std::uint8_t device) { return Simple(FakeUsbDevicePresent, device); }

FAKE_EXPORT std::uint8_t UsbGetError() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // Logged as successful without touching the countdown, so asking for the error never advances an
  // unplug.
  Record(state, FakeUsbGetError, 0, 0, 0, nullptr, 0, true);
  return state.error;
}

FAKE_EXPORT std::uint8_t UsbI2CWriteByte(std::uint8_t device, std::uint8_t address, std::uint8_t value) {
  return I2C(FakeUsbI2CWriteByte, device, address, &value, 1);
}

FAKE_EXPORT std::uint8_t UsbI2CWriteBytes(std::uint8_t device, std::uint8_t address, std::uint16_t count,
                                          const std::uint8_t* data) {
  return I2C(FakeUsbI2CWriteBytes, device, address, data, count);
}

FAKE_EXPORT std::uint8_t UsbParInit(std::uint8_t device, std::uint8_t mode) {
  return Simple(FakeUsbParInit, device, mode);
}

FAKE_EXPORT std::uint8_t UsbParOut(std::uint8_t device, const std::uint8_t* data, std::uint32_t count) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  const bool ok = Connected(state);
  return Record(state, FakeUsbParOut, device, count, 0, data, count, ok);
}

FAKE_EXPORT std::uint8_t UsbParSetTimeout(std::uint8_t device, std::uint16_t timeout) {
  return Simple(FakeUsbParSetTimeout, device, timeout);
}

FAKE_EXPORT std::uint8_t UsbSetIODir(std::uint8_t device, std::uint8_t pin, std::uint8_t direction) {
  return Simple(FakeUsbSetIODir, device, pin, direction);
}

FAKE_EXPORT std::uint8_t UsbSetPortDir(std::uint8_t device, std::uint8_t port, std::uint8_t mask) {
  return Simple(FakeUsbSetPortDir, device, port, mask);
}

#ifndef FAKE_USB2_REDUCED

FAKE_EXPORT std::uint8_t UsbI2CReadByte(std::uint8_t device, std::uint8_t address, std::uint8_t* value) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  const bool ok = Connected(state) && state.naks.count(address) == 0;
  std::uint8_t delivered = 0;
  // A read with nothing queued succeeds and delivers 0. A failed read leaves *value untouched and
  // logs no bytes, though its second field still says 1.
  if (ok && !state.i2cReads.empty()) {
    delivered = state.i2cReads.front();
    state.i2cReads.pop_front();
  }
  if (ok) *value = delivered;
  return Record(state, FakeUsbI2CReadByte, device, address, 1, ok ? &delivered : nullptr, ok ? 1 : 0, ok);
}

FAKE_EXPORT std::uint8_t UsbParIn(std::uint8_t device, std::uint8_t* data, std::uint32_t count) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // The queue must hold at least count bytes. Otherwise the call fails, nothing is consumed and
  // data is left as it was, yet the call still counts towards an unplug.
  const bool ok = Connected(state) && state.parIn.size() >= count;
  if (ok) {
    std::copy_n(state.parIn.begin(), count, data);
    state.parIn.erase(state.parIn.begin(), state.parIn.begin() + count);
  }
  return Record(state, FakeUsbParIn, device, count, 0, ok ? data : nullptr, ok ? count : 0, ok);
}

FAKE_EXPORT std::uint8_t UsbSetIOState(std::uint8_t device, std::uint8_t pin, std::uint8_t state) {
  return Simple(FakeUsbSetIOState, device, pin, state);
}

#endif

// Restores every field to its starting value, so one test's log, queues and unplug setting do not
// carry into the next.
FAKE_EXPORT void FakeUsbReset() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.calls.clear();
  state.parIn.clear();
  state.i2cReads.clear();
  state.naks.clear();
  state.present = true;
  state.error = 0;
  state.callsBeforeUnplug = -1;
}

FAKE_EXPORT void FakeUsbSetPresent(int present) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.present = present != 0;
}

FAKE_EXPORT void FakeUsbQueueParIn(const std::uint8_t* data, std::uint32_t count) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.parIn.insert(state.parIn.end(), data, data + count);
}

FAKE_EXPORT void FakeUsbQueueI2CRead(std::uint8_t value) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.i2cReads.push_back(value);
}

FAKE_EXPORT void FakeUsbSetNak(std::uint8_t address, int nak) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  if (nak != 0) {
    state.naks.insert(address);
  } else {
    state.naks.erase(address);
  }
}

FAKE_EXPORT void FakeUsbSetError(std::uint8_t error) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.error = error;
}

// -1 turns the unplug off, and 0 makes the very next counted call unplug the device.
FAKE_EXPORT void FakeUsbUnplugAfter(std::int32_t calls) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.callsBeforeUnplug = calls;
}

FAKE_EXPORT std::int32_t FakeUsbCallCount() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  return static_cast<std::int32_t>(state.calls.size());
}

FAKE_EXPORT int FakeUsbGetCall(std::int32_t index, FakeUsbCall* call) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // An index outside the log returns 0 and leaves *call unchanged.
  if (index < 0 || static_cast<std::size_t>(index) >= state.calls.size()) return 0;
  *call = state.calls[index].call;
  return 1;
}

FAKE_EXPORT std::uint32_t FakeUsbGetCallBytes(std::int32_t index, std::uint8_t* out, std::uint32_t capacity) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  if (index < 0 || static_cast<std::size_t>(index) >= state.calls.size()) return 0;
  const auto& bytes = state.calls[index].bytes;
  // Copies at most capacity bytes but returns the full logged size, so a caller can spot a
  // truncated copy or ask with capacity 0 for the size.
  std::copy_n(bytes.begin(), std::min<std::size_t>(capacity, bytes.size()), out);
  return static_cast<std::uint32_t>(bytes.size());
}

// The stand-in must match the program's view of the library.
static_assert(std::is_same_v<decltype(UsbInit), UsbInitEntry>);
// Only the entries built in both configurations are asserted, so the list compiles with
// FAKE_USB2_REDUCED as well.
static_assert(std::is_same_v<decltype(UsbDevicePresent), UsbDevicePresentEntry>);
static_assert(std::is_same_v<decltype(UsbGetError), UsbGetErrorEntry>);
static_assert(std::is_same_v<decltype(UsbI2CWriteByte), UsbI2CWriteByteEntry>);
static_assert(std::is_same_v<decltype(UsbI2CWriteBytes), UsbI2CWriteBytesEntry>);
static_assert(std::is_same_v<decltype(UsbParInit), UsbParInitEntry>);
static_assert(std::is_same_v<decltype(UsbParOut), UsbParOutEntry>);
static_assert(std::is_same_v<decltype(UsbParSetTimeout), UsbParSetTimeoutEntry>);
static_assert(std::is_same_v<decltype(UsbSetIODir), UsbSetIODirEntry>);
static_assert(std::is_same_v<decltype(UsbSetPortDir), UsbSetPortDirEntry>);
