// The camera preview over a list of fake cameras.
#include <gtest/gtest.h>

#include <QWidget>
#include <string>
#include <vector>

#include "platform/capture/capture_drivers.h"
#include "src/display/c_cap.h"

namespace {

using platform::capture::CaptureDevice;
using platform::capture::CaptureDriverList;

// Cameras of given frame sizes that note what is done with them.
class FakeCameras final : public CaptureDriverList {
 public:
  // Registers this object through SetDrivers so the TCap under test sees these cameras, and
  // unregisters it on destruction; only one FakeCameras should exist at a time, and it must
  // outlive the TCap.
  explicit FakeCameras(std::vector<QSize> sizes) : sizes_(std::move(sizes)) { platform::capture::SetDrivers(this); }
  ~FakeCameras() override { platform::capture::SetDrivers(nullptr); }

  int Count() override { return static_cast<int>(sizes_.size()); }
  bool Describe(int index, std::string& name, std::string& version) override {
    // An index outside 0..Count()-1 returns false and leaves name and version as they were.
    if (index < 0 || index >= Count()) return false;
    name = "Camera " + std::to_string(index);
    version = "Version 1." + std::to_string(index);
    return true;
  }
  std::unique_ptr<CaptureDevice> Open(int index) override {
    // A bad index opens nothing and logs nothing, so the log holds an "open" entry only for a
    // device that was really created.
    if (index < 0 || index >= Count()) return nullptr;
    log.push_back("open " + std::to_string(index));
    return std::make_unique<Device>(*this, index, sizes_[static_cast<size_t>(index)]);
  }

  // Each open, preview change and close appends "<what> <index>" in call order, and tests compare
  // the whole sequence.
  std::vector<std::string> log;

 private:
  // Holds a reference to its owner so it can write to the owner's log; its destructor logs
  // "close".
  class Device final : public CaptureDevice {
   public:
    Device(FakeCameras& owner, int index, QSize size) : owner_(owner), index_(index), size_(size) {}
    ~Device() override { Note("close"); }
    QSize FrameSize() const override { return size_; }
    void StartPreview(QWidget*) override { Note("preview on"); }
    void StopPreview() override { Note("preview off"); }

   private:
    void Note(const std::string& what) { owner_.log.push_back(what + " " + std::to_string(index_)); }
    FakeCameras& owner_;
    int index_;
    QSize size_;
  };

  std::vector<QSize> sizes_;
};

TEST(TCapTest, WithoutCamerasTheListIsEmptyAndConnectingChangesNothing) {
  FakeCameras cameras({});
  QWidget host;
  TCap cap(&host);
  // Without a size argument the capture window starts at 320 by 200.
  EXPECT_EQ(cap.CaptureWindow->size(), QSize(320, 200));
  EXPECT_EQ(cap.ListDrivers(), 0);
  EXPECT_TRUE(cap.Drivers.empty());
  const QSize hostSize = host.size();
  // With no cameras this connect fails, so Driver stays -1 and the host keeps its size.
  cap.ConnectDriver(0);
  EXPECT_EQ(cap.Driver, -1);
  EXPECT_EQ(host.size(), hostSize);
  EXPECT_TRUE(cameras.log.empty());
}

TEST(TCapTest, ConnectingAnotherDriverStopsThePreviewAndResizesFromTheNewPicture) {
  FakeCameras cameras({QSize(640, 480), QSize(352, 288)});
  QWidget host;
  // The 400 by 300 given here is replaced by the camera's frame size once a driver connects.
  TCap cap(&host, 400, 300);
  ASSERT_EQ(cap.ListDrivers(), 2);
  EXPECT_EQ(cap.Drivers[1].Text, "Camera 1, Version 1.1");
  EXPECT_EQ(cap.Drivers[1].Index, 1);

  cap.ConnectDriver(0);
  EXPECT_EQ(cap.Driver, 0);
  EXPECT_EQ(cap.CaptureWindow->size(), QSize(640, 480));
  EXPECT_EQ(host.width(), 640);
  // The host takes the frame's width but grows taller than the frame.
  EXPECT_GT(host.height(), 480);
  EXPECT_EQ(cap.CaptureWindow->PreviewRate(), 33);

  cap.ConnectDriver(1);
  EXPECT_EQ(cap.Driver, 1);
  EXPECT_EQ(cap.CaptureWindow->size(), QSize(352, 288));
  // Switching stops the old preview (twice in the log), closes the old device, and only then opens
  // the new one.
  EXPECT_EQ(cameras.log, (std::vector<std::string>{"open 0", "preview on 0", "preview off 0", "preview off 0",
                                                  "close 0", "open 1", "preview on 1"}));

  // A driver that does not connect keeps the old index, its preview off.
  cameras.log.clear();
  // Index 7 is past both cameras. The open device is still stopped and closed, but Driver keeps 1.
  cap.ConnectDriver(7);
  EXPECT_EQ(cap.Driver, 1);
  EXPECT_EQ(cameras.log.front(), "preview off 1");
  EXPECT_EQ(cameras.log.back(), "close 1");
}

TEST(TCapTest, DestroyingStopsThePreviewAndDisconnects) {
  FakeCameras cameras({QSize(320, 240)});
  QWidget host;
  {
    TCap cap(&host);
    cap.ConnectDriver(0);
    // Clearing here leaves only the teardown entries.
    cameras.log.clear();
  }
  EXPECT_EQ(cameras.log.front(), "preview off 0");
  EXPECT_EQ(cameras.log.back(), "close 0");
  EXPECT_TRUE(host.findChildren<platform::capture::CaptureWindow*>().isEmpty());
}

TEST(TCapTest, AGoneCaptureWindowTakesNoRequests) {
  FakeCameras cameras({QSize(320, 240)});
  auto host = std::make_unique<QWidget>();
  TCap cap(host.get());
  // Qt deletes a widget's children, so the capture window is destroyed while cap still exists.
  host.reset();  // takes the capture window with it
  EXPECT_FALSE(cap.IsWindow());
  cap.ConnectDriver(0);
  EXPECT_EQ(cap.Driver, -1);
}

}  // namespace
