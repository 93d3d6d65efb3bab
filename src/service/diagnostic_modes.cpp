/*
 * Runs numbered hardware diagnostic modes one step at a time, with Run called again and again on
 * the instrument. Some modes do a single set-up and set done_, after which Run returns at once.
 * The rest repeat a step on each call: the PLL sweeps, the curve pictures, the aux flag and the
 * sound read-back. Repeating modes use prepared_ for set-up done on their first call, and pll_
 * holds the sweep position. Picture modes keep matching lists of QLabel widgets on the host's
 * display panel and QImage buffers: they draw into an image, then Show copies it into its label.
 * The object deletes its labels and the test input panel when destroyed.
 */
#include "src/service/diagnostic_modes.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <cstdint>

#include "platform/core/locale_format.h"
#include "platform/ui/bgr_color.h"
#include "src/instrument/buffers_sound.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/instrument/systemmath_smoothing.h"

namespace {

// Modes 2 and 3 sweep the PLL from 19 MHz to 39 MHz and then wrap. Pictures are 256 rows high, so
// a byte level from 0 to 255 maps onto one row.
constexpr double kPllFirst = 19000000.0;
constexpr double kPllLast = 39000000.0;
constexpr int kCurvePoints = 500;
constexpr int kPictureHeight = 256;
constexpr int kNarrowPicture = 500, kWidePicture = 1000;
// With a step of 520, a second 500-wide picture starts at x 540, leaving a 20-pixel gap after the
// first.
constexpr int kPictureLeft = 20, kPictureTop = 20, kPictureStep = 520;
constexpr std::uint32_t kPictureColor = 0x8000;
constexpr std::uint32_t kGrey = 0x808080;
constexpr std::uint32_t kCurveColor = 0xC0DCC0;
constexpr std::uint32_t kBarColor = 0xFFFF;
constexpr std::uint32_t kFilterColors[5] = {0xFFFF, 0xF0FBFF, 0xC0DCC0, 0xFFFF00, 0xFF};
constexpr int kCentreColumn = 249;
constexpr int kPllBars = 1000;
// The 1000 bars start at 19531250 Hz in steps of 3906.25 Hz, so the last bar sits at 19531250 +
// 999*3906.25 = 23433593.75 Hz.
constexpr double kPllBarStart = 19531250.0;
constexpr double kPllBarStep = 3906.25;
constexpr int kSoundSamples = 256;
constexpr int kShownSample = 127;

// The colour constants above are BGR integers; this helper turns them into QColor.
QColor Color(std::uint32_t bgr) { return platform::QColorFromBgr(static_cast<std::int32_t>(bgr)); }

}  // namespace

// --- test input panel ------------------------------------------------------------

TestInputFreqPanel::TestInputFreqPanel(QWidget* parent) : QFrame(parent) {
  setObjectName("TestInputFreqPanel");
  setGeometry(20, 300, 420, 36);
  setAutoFillBackground(true);
  // On editingFinished the text is parsed. A failed parse keeps the old centre, and in both cases
  // the text is rewritten, so the edit shows the value that will be used.
  CentreEdit = new QLineEdit(QString::fromStdString(platform::FloatToText(centre_)), this);
  CentreEdit->setObjectName("CentreEdit");
  CentreEdit->setGeometry(8, 6, 90, 22);
  connect(CentreEdit, &QLineEdit::editingFinished, this, [this] {
    if (const auto value = platform::TextToFloat(CentreEdit->text().toStdString())) centre_ = *value;
    CentreEdit->setText(QString::fromStdString(platform::FloatToText(centre_)));
  });
  auto* down = new QPushButton("<<", this);
  down->setGeometry(104, 6, 36, 22);
  connect(down, &QPushButton::clicked, this, [this] { Step(-1); });
  auto* up = new QPushButton(">>", this);
  up->setGeometry(144, 6, 36, 22);
  connect(up, &QPushButton::clicked, this, [this] { Step(1); });
  auto* calibrate = new QPushButton("calibrate", this);
  calibrate->setGeometry(186, 6, 80, 22);
  connect(calibrate, &QPushButton::clicked, this, [this] {
    if (OnCalibrate) OnCalibrate();
  });
  CheckBox1 = new QCheckBox("2.VCO Low", this);
  CheckBox1->setObjectName("CheckBox1");
  CheckBox1->setGeometry(274, 8, 140, 20);
  // The panel starts hidden; TunedCurves shows and raises it.
  hide();
}

bool TestInputFreqPanel::LowOscillator() const { return CheckBox1->isChecked(); }

void TestInputFreqPanel::Step(double mhz) {
  // The step is in MHz; for example, a press of ">>" turns 10.7 into 11.7.
  centre_ += mhz;
  CentreEdit->setText(QString::fromStdString(platform::FloatToText(centre_)));
}

// --- the modes -------------------------------------------------------------------

DiagnosticModes::DiagnosticModes(int mode, const DiagnosticHost& host) : mode_(mode), host_(host), pll_(kPllFirst) {}

DiagnosticModes::~DiagnosticModes() {
  FreeImages();
  delete input_;
}

void DiagnosticModes::FreeImages() {
  for (QLabel* image : images_) delete image;
  images_.clear();
  pictures_.clear();
}

void DiagnosticModes::Run(IOControl& h) {
  // Once a single-shot mode has run, later calls do nothing until a new object is made.
  if (done_) return;
  switch (mode_) {
    case 1:
      h.Initialize();
      h.SetPllFrequency(29000000);
      done_ = true;
      break;
    case 2:
      // Mode 2 steps 100 kHz, taking about 200 calls per pass. Mode 3 steps 10 kHz, about 2000
      // calls, and also sets control bits 15 in its first-call set-up.
      SweepPll(h, 100000, false);
      break;
    case 3:
      SweepPll(h, 10000, true);
      break;
    case 4:
    case 5:
      h.SetAttenuator(0);
      h.SetControlBits(mode_ == 4 ? 10 : 9);
      done_ = true;
      break;
    case 6:
    case 7:
      h.SetAttenuator(0);
      h.SetControlBits(mode_ == 6 ? 10 : 109);
      h.Initialize();
      h.SetPllFrequency(mode_ == 6 ? 19921875.0 : 26757812.5);
      done_ = true;
      break;
    case 8:
      h.SetDdsFrequency(5, kDdsClock, 33000000);
      done_ = true;
      break;
    case 9:
    case 10:
      h.SetAttenuator(0);
      h.SetControlBits(10);
      h.Initialize();
      h.SetPllFrequency(29296875.0);
      h.TuneOscillatorHigh();
      if (mode_ == 10) {
        h.SetDdsFrequency(4, kDdsClock, 27300000);
        h.SetDdsFrequency(5, kDdsClock, 27300000);
      }
      done_ = true;
      break;
    case 11:
      FilterCurves(h);
      break;
    case 12:
      TunedCurves(h);
      break;
    case 14:
      SmoothedCurve(h);
      break;
    case 15:
      PllBars(h);
      break;
    case 16:
      h.SetAuxFlag(true);
      break;
    case 17:
      SoundReadBack(h);
      break;
    // Setting done_ here makes unknown modes, and mode 13, return at once from then on.
    default:  // 13 and anything else: nothing
      done_ = true;
      break;
  }
}

void DiagnosticModes::SweepPll(IOControl& h, double step, bool setControlBits) {
  if (!prepared_) {
    h.Initialize();
    if (setControlBits) h.SetControlBits(15);
    prepared_ = true;
  }
  // The value is sent before the increment, so the first call sends 19 MHz. pll_ returns to the
  // start once it passes kPllLast.
  h.SetPllFrequency(pll_);
  pll_ += step;
  if (pll_ > kPllLast) pll_ = kPllFirst;
}

// --- pictures --------------------------------------------------------------------

void DiagnosticModes::EnsureImages(int count, int width) {
  // Only the count decides reuse. A call with the same count but a different width keeps the old
  // pictures; a different count frees all of them and builds new ones.
  if (host_.StatusView != nullptr) host_.StatusView->hide();
  if (ImageCount() == count) return;
  FreeImages();
  for (int k = 0; k < count; ++k) {
    auto* image = new QLabel(host_.DisplayPanel);
    image->setObjectName(QString("DiagnosticImage%1").arg(k));
    image->setGeometry(kPictureLeft + kPictureStep * k, kPictureTop, width, kPictureHeight);
    image->show();
    images_.push_back(image);
    pictures_.emplace_back(width, kPictureHeight, QImage::Format_RGB32);
  }
}

void DiagnosticModes::Clear(int k) { pictures_[static_cast<std::size_t>(k)].fill(Color(kPictureColor)); }

void DiagnosticModes::DrawCurve(int k, const std::vector<std::uint8_t>& levels, std::uint32_t bgr) {
  QPainter painter(&pictures_[static_cast<std::size_t>(k)]);
  painter.setPen(Color(bgr));
  QPolygon line;
  // Level 0 lands on the bottom row (255) and level 255 on the top row. x is the sample index, so
  // a 500-point curve fills a 500-wide picture.
  for (int x = 0; x < static_cast<int>(levels.size()); ++x) line << QPoint(x, 255 - levels[static_cast<std::size_t>(x)]);
  painter.drawPolyline(line);
}

void DiagnosticModes::DrawCentreLine(int k) {
  QPainter painter(&pictures_[static_cast<std::size_t>(k)]);
  painter.setPen(Color(kGrey));
  painter.drawLine(kCentreColumn, 0, kCentreColumn, kPictureHeight - 1);
}

void DiagnosticModes::Show(int k) {
  images_[static_cast<std::size_t>(k)]->setPixmap(QPixmap::fromImage(pictures_[static_cast<std::size_t>(k)]));
}

// Mode 11: the five filters of each module swept with its test generator.
void DiagnosticModes::FilterCurves(IOControl& h) {
  EnsureImages(2, kNarrowPicture);
  for (int module = 0; module < 2; ++module) {
    Clear(module);
    // Module 0 resets DDS 3 and sweeps DDS 2 (2 + module); module 1 does the reverse. The other
    // module's generator is therefore reset during each sweep.
    h.ResetDds(static_cast<std::uint8_t>(module == 0 ? 3 : 2));
    h.SelectChannel(static_cast<std::uint8_t>(module));
    for (int code = 0; code < 5; ++code) {
      h.SetIfFilterSwitch(static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(module));
      std::vector<std::uint8_t> levels(kCurvePoints);
      double end = 0;
      // Code 0 gets its own pair of sweep values, and codes 1 to 4 share the other pair. All five
      // curves go onto the module's one picture in kFilterColors order.
      h.SweepWide(kCurvePoints, 0, code == 0 ? 5700000 : 8700000, code == 0 ? 20000 : 8000, kDdsClock,
                  static_cast<std::uint8_t>(2 + module), end, levels.data());
      DrawCurve(module, levels, kFilterColors[code]);
    }
    Show(module);
  }
}

// Mode 12: the IF chain tuned by the test input panel's centre frequency.
void DiagnosticModes::TunedCurves(IOControl& h) {
  // The picture check means that set-up runs on the first call, or after other images were made.
  // The input panel is created once and then reused.
  if (ImageCount() != 2) {
    EnsureImages(2, kNarrowPicture);
    if (input_ == nullptr) {
      input_ = new TestInputFreqPanel(host_.DisplayPanel);
      input_->OnCalibrate = [&h] { h.CalibrateReference(); };
    }
    input_->show();
    input_->raise();
  }
  if (!prepared_) {
    h.SetAttenuator(0);
    h.SetControlBits(10);
    h.Initialize();
    h.TuneOscillatorHigh();
    prepared_ = true;
  }
  if (input_->LowOscillator())
    h.TuneOscillatorLow();
  else
    h.TuneOscillatorHigh();
  // The centre in MHz plus 5000, in Hz, divided by 256. For example, 10.7 MHz gives 5010.7e6/256 =
  // 19573046.875 Hz.
  h.SetPllFrequency((input_->CentreMHz() + 5000) * 1000000 / 256);
  const struct {
    std::uint8_t resetDds, channel, code, path, sweptDds;
  } halves[2] = {{3, 0, 3, 0, 4}, {2, 1, 2, 1, 5}};
  for (int k = 0; k < 2; ++k) {
    Clear(k);
    h.ResetDds(halves[k].resetDds);
    h.SelectChannel(halves[k].channel);
    // The grey line goes on the left picture only, before the curve, so the curve is drawn over
    // it.
    if (k == 0) DrawCentreLine(k);
    h.SetIfFilterSwitch(halves[k].code, halves[k].path);
    std::vector<std::uint8_t> levels(kCurvePoints);
    double end = 0;
    h.SweepWide(kCurvePoints, 10, 22300000, 20000, kDdsClock, halves[k].sweptDds, end, levels.data());
    DrawCurve(k, levels, kCurveColor);
    Show(k);
  }
}

// Mode 14: the VLF section's sweep, raw and smoothed.
void DiagnosticModes::SmoothedCurve(IOControl& h) {
  EnsureImages(2, kNarrowPicture);
  if (!prepared_) {
    // The filter and switch are set on the first call only; each later call just selects the
    // channel and sweeps again.
    h.SelectIfFilter(4);
    h.SetSwitch26(true);
    prepared_ = true;
  }
  h.SelectChannel(0);
  std::vector<std::uint8_t> levels(kCurvePoints);
  double end = 0;
  h.SweepWide(kCurvePoints, 10, 25300000, 10000, kDdsClock, 4, end, levels.data());
  std::vector<std::uint8_t> smoothed(kCurvePoints);
  SmoothBytes(levels.data(), smoothed.data(), kCurvePoints, 2);
  // The left picture gets the raw sweep and the right one the smoothed copy, both with the centre
  // line and the same colour.
  const std::vector<std::uint8_t>* curves[2] = {&levels, &smoothed};
  for (int k = 0; k < 2; ++k) {
    Clear(k);
    DrawCentreLine(k);
    DrawCurve(k, *curves[k], kCurveColor);
    Show(k);
  }
}

// Mode 15: a PLL sweep as bars.
void DiagnosticModes::PllBars(IOControl& h) {
  EnsureImages(1, kWidePicture);
  if (!prepared_) {
    // A failed InitSpectrumMode has its I2C error taken and the mode goes on. prepared_ is set
    // either way, so the initialisation is not retried.
    if (!h.InitSpectrumMode()) h.TakeI2CError();
    prepared_ = true;
  }
  std::vector<std::uint8_t> levels(kPllBars);
  h.SweepPll(kPllBars, 5, kPllBarStart, kPllBarStep, levels.data());
  Clear(0);
  QPainter painter(&pictures_[0]);
  painter.setPen(Color(kBarColor));
  // Each bar rises from the bottom row by its level; for example, level 100 fills rows 155 to 255
  // of column k.
  for (int k = 0; k < kPllBars; ++k) painter.drawLine(k, 255, k, 255 - levels[static_cast<std::size_t>(k)]);
  // The painter is ended so that the image is finished before Show converts it.
  painter.end();
  Show(0);
}

// Mode 17: a ramp through the sound memory and back; sample 127 becomes the
// caption.
void DiagnosticModes::SoundReadBack(IOControl& h) {
  SoundBufferBase sound(kSoundSamples);
  // Sample n holds n*256, so sample 127 holds 32512. Bytes are exchanged before writing and again
  // after reading, so a faithful round trip shows 32512 as the caption.
  for (int n = 0; n < kSoundSamples; ++n) sound.Set(n, static_cast<std::uint16_t>(n * 256));
  sound.ExchangeBytes();
  h.SetValue142(0, kSoundSamples / 128, 0);
  // The buffer is cleared between write and read, so the caption reflects only data read back from
  // the instrument.
  sound.Clear();
  h.ReadSoundAD0(&sound, 0, 0);
  sound.ExchangeBytes();
  if (host_.SetCaption) host_.SetCaption(std::to_string(sound.Get(kShownSample)));
}
