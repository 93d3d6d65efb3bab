#pragma once

#include <memory>

class BargarphLine;
class DigitalBuffer;
class QLabel;
class StdDisplay;

// The pieces both fingerprint screens are built of.
namespace finger {

inline constexpr int kAnalogBins = 150000;  // 100 kHz each
inline constexpr int kDigitalBins = 30000;  // 500 kHz each
inline constexpr double kRangeHz = 1.5e10;

// A profile's scan buffer: `bins` points over 0 to 15 GHz, levels 0 to 255.
std::shared_ptr<DigitalBuffer> MakeScanBuffer(int bins);

// A display of row 0 of `rows`, points 0 to `lastPoint`, in the extended bar
// style on a grid of gridX x 8, its symbols at (80, 130), its axis texts
// made and hidden.
std::unique_ptr<StdDisplay> MakeDisplay(const char* title, DigitalBuffer* rows, int lastPoint, int gridX);

// Sets a display's rectangle from left, top, right and bottom.
void SetRect(StdDisplay& display, int left, int top, int right, int bottom);

// The two overviews both screens begin with, labelled 0 to 15000 MHz:
// "Analog" over `analog` at (20, 20, 980, 300) and "Digital" over `digital`
// in cyan at (20, 360, 980, 660).
struct ProfileDisplays {
  std::unique_ptr<StdDisplay> Analog;
  std::unique_ptr<StdDisplay> Digital;
};
ProfileDisplays MakeProfileDisplays(DigitalBuffer* analog, DigitalBuffer* digital);

// The screen's background: the skin's panel picture 3, while the skin exists.
void ShowSkinBackground(QLabel& image);

// The two anti-aliased green bars under the profiles' displays (maximum 15).
struct ProfileBars {
  ProfileBars();
  ~ProfileBars();
  // Visible with value 0, or invisible.
  void Show(bool shown);
  // Both bars, while `active`.
  void Render(bool active);

  std::unique_ptr<BargarphLine> Analog;
  std::unique_ptr<BargarphLine> Digital;
};

}  // namespace finger
