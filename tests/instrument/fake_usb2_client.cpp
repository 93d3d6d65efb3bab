/*
 * Loads the recording USB library and gives the tests typed calls into its control functions. Each
 * setter looks up one exported function by name and forwards its arguments. The readers take a
 * full copy of the call record through the count, call and byte functions, and then filter it down
 * to ParOut packets, I2C writes, writes to one address or pin states. Construction loads the
 * library and resets it, so each FakeUsb starts with an empty record and no scripts. Two free
 * helpers build byte vectors from int lists and print them as spaced hex.
 */
#include "tests/instrument/fake_usb2_client.h"


#include <cstdio>
#include <stdexcept>

#include "platform/core/dynamic_library.h"

namespace testsupport {

namespace {

// Looks the export up again on every call and throws a runtime_error naming the missing function
// instead of returning null, so a library without that export fails the test with a message rather
// than a crash.
template <typename Signature>
Signature* Control(const platform::DynamicLibrary& library, const char* name) {
  auto* entry = library.Entry<Signature>(name);
  if (entry == nullptr) throw std::runtime_error(std::string("fake usb2 lacks ") + name);
  return entry;
}

}  // namespace

FakeUsb::FakeUsb() {
  std::string error;
  // A failed load throws with the loader's error text, so a FakeUsb never exists without its
  // library. Reset then clears the record and scripts left by earlier callers.
  library_ = platform::DynamicLibrary::Load("usb2.dll", &error);
  if (library_ == nullptr) throw std::runtime_error("fake usb2 not found: " + error);
  Reset();
}

FakeUsb::~FakeUsb() = default;

void FakeUsb::Reset() { Control<decltype(FakeUsbReset)>(*library_, "FakeUsbReset")(); }

void FakeUsb::SetPresent(bool present) {
  // The C entry takes an int, so the bool is passed as 1 or 0.
  Control<decltype(FakeUsbSetPresent)>(*library_, "FakeUsbSetPresent")(present ? 1 : 0);
}

void FakeUsb::QueueParIn(const Bytes& bytes) {
  // The byte count is narrowed to the library's 32-bit count.
  Control<decltype(FakeUsbQueueParIn)>(*library_, "FakeUsbQueueParIn")(bytes.data(),
                                                                        static_cast<std::uint32_t>(bytes.size()));
}

void FakeUsb::QueueI2CRead(std::uint8_t value) {
  Control<decltype(FakeUsbQueueI2CRead)>(*library_, "FakeUsbQueueI2CRead")(value);
}

void FakeUsb::SetNak(std::uint8_t address, bool nak) {
  Control<decltype(FakeUsbSetNak)>(*library_, "FakeUsbSetNak")(address, nak ? 1 : 0);
}

void FakeUsb::SetError(std::uint8_t error) {
  Control<decltype(FakeUsbSetError)>(*library_, "FakeUsbSetError")(error);
}

void FakeUsb::UnplugAfter(int calls) {
  Control<decltype(FakeUsbUnplugAfter)>(*library_, "FakeUsbUnplugAfter")(calls);
}

// The copy is ordered by index. The device and raw result fields are dropped: only a non-zero
// result is kept, as ok.
std::vector<UsbCall> FakeUsb::Calls() const {
  auto* count = Control<decltype(FakeUsbCallCount)>(*library_, "FakeUsbCallCount");
  auto* get = Control<decltype(FakeUsbGetCall)>(*library_, "FakeUsbGetCall");
  auto* getBytes = Control<decltype(FakeUsbGetCallBytes)>(*library_, "FakeUsbGetCallBytes");
  std::vector<UsbCall> calls;
  // The count is read once, so calls recorded during the loop are not included.
  const int n = count();
  for (int i = 0; i < n; ++i) {
    FakeUsbCall call{};
    // Stops at the first index the library reports as missing, and keeps the calls copied so far.
    if (get(i, &call) == 0) break;
    Bytes bytes(call.byteCount);
    // The buffer is sized from the call's byteCount. A call with no bytes skips the byte fetch.
    if (!bytes.empty()) getBytes(i, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    calls.push_back({static_cast<FakeUsbEntry>(call.entry), call.first, call.second, std::move(bytes),
                     call.result != 0});
  }
  return calls;
}

std::vector<UsbCall> FakeUsb::Calls(FakeUsbEntry entry) const {
  std::vector<UsbCall> selected;
  // Each element is moved out of the temporary full copy, which is not used afterwards.
  for (auto& call : Calls()) {
    if (call.entry == entry) selected.push_back(std::move(call));
  }
  return selected;
}

std::vector<Bytes> FakeUsb::ParOutPackets() const {
  std::vector<Bytes> packets;
  for (auto& call : Calls(FakeUsbParOut)) packets.push_back(std::move(call.bytes));
  return packets;
}

std::vector<I2CWrite> FakeUsb::I2CWrites() const {
  std::vector<I2CWrite> writes;
  for (auto& call : Calls()) {
    // Single-byte and multi-byte writes are merged into one list. The address in `first` is
    // truncated to 8 bits.
    if (call.entry == FakeUsbI2CWriteByte || call.entry == FakeUsbI2CWriteBytes) {
      writes.push_back({static_cast<std::uint8_t>(call.first), std::move(call.bytes)});
    }
  }
  return writes;
}

std::vector<Bytes> FakeUsb::I2CWritesTo(std::uint8_t address) const {
  std::vector<Bytes> writes;
  for (auto& write : I2CWrites()) {
    if (write.address == address) writes.push_back(std::move(write.bytes));
  }
  return writes;
}

std::vector<std::pair<int, int>> FakeUsb::PinStates() const {
  std::vector<std::pair<int, int>> states;
  for (const auto& call : Calls(FakeUsbSetIOState)) {
    // Each pair is (first, second) of a SetIOState call, that is (pin, state).
    states.emplace_back(static_cast<int>(call.first), static_cast<int>(call.second));
  }
  return states;
}

Bytes MakeBytes(std::initializer_list<int> values) {
  Bytes bytes;
  // Each int keeps only its low 8 bits: 0x8E stays 142, 256 becomes 0 and -1 becomes 255.
  for (int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
  return bytes;
}

std::string HexText(const Bytes& bytes) {
  std::string text;
  char item[4];
  for (auto b : bytes) {
    // Two upper-case digits per byte fit item[4] with its terminator. Bytes are space-separated,
    // so {142, 0} gives "8E 00" and an empty vector gives "".
    std::snprintf(item, sizeof item, "%02X", b);
    if (!text.empty()) text += ' ';
    text += item;
  }
  return text;
}

}  // namespace testsupport
