// Without the USB library beside the program (and none on the system path):
// the instrument object tells the user once and lives on, and nothing ever
// succeeds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/message_box.h"
#include "src/instrument/inout.h"

namespace {

struct Shown {
  std::string text;
  std::string caption;
};

// Sends message boxes into shown instead of showing them, answering Ok each time. The destructor
// clears the presenter again.
class MissingLibraryTest : public ::testing::Test {
 protected:
  MissingLibraryTest() {
    platform::SetMessagePresenter([this](const std::string& text, const std::string& caption,
                                         platform::MessageButtons) {
      shown.push_back({text, caption});
      return platform::MessageResult::Ok;
    });
  }
  ~MissingLibraryTest() override { platform::SetMessagePresenter(nullptr); }

  std::vector<Shown> shown;
};

// Constructing the instrument shows exactly one error box.
TEST_F(MissingLibraryTest, CreatingTheInstrumentShowsTheBoxOnce) {
  IOControl io(0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Usb2Dll could not be opened");
  EXPECT_EQ(shown[0].caption, "Error");
}

// Binding fails when the library cannot be found, and unbinding afterwards is still called.
TEST_F(MissingLibraryTest, BindingFails) {
  EXPECT_FALSE(BindUsbLibrary());
  UnbindUsbLibrary();
}

// Every link-up step fails, yet GetError stays 0.
TEST_F(MissingLibraryTest, LinkUpNeverSucceeds) {
  IOControl io(0);
  std::uint16_t word = 0;
  EXPECT_FALSE(io.IsPresent());
  EXPECT_FALSE(io.Init());
  EXPECT_FALSE(io.ParInit(8));
  EXPECT_FALSE(io.InitSerialLines());
  EXPECT_FALSE(io.ReadWord(&word));
  EXPECT_EQ(io.GetError(), 0);
}

// Every operation fails, yet the I2C error latch stays clear and SupplyLevel keeps its start value
// of 255.
TEST_F(MissingLibraryTest, EveryOperationFails) {
  IOControl io(0);
  bool probeOk = true;
  std::uint8_t levels[10] = {};
  EXPECT_FALSE(io.InitSpectrumMode());
  EXPECT_FALSE(io.InitAudio());
  EXPECT_FALSE(io.SetFrequency(1e9));
  EXPECT_FALSE(io.Sweep(10, 6, levels, 1e6, 1e9));
  EXPECT_FALSE(io.CheckSupply());
  EXPECT_FALSE(io.ReadCalibration());
  EXPECT_FALSE(io.CalibrateReference());
  EXPECT_FALSE(io.ShowBar(5, probeOk));
  EXPECT_FALSE(io.SetAttenuator(0));
  EXPECT_EQ(io.TakeI2CError(), 0);
  EXPECT_EQ(io.SupplyLevel.load(), 255);
}

}  // namespace
