/*
 * Drives a test screen that reads kSamples samples from each of two instrument inputs, demod and
 * ECM, and shows them as four curves: both sample series and a block-wise spectrum of each. The
 * Test button prepares the instrument on its first press of a visit, then every press waits,
 * records, fills the four buffers and lists the largest bin of every spectrum block. Each curve
 * has its own buffer and display, built once in the constructor and freed displays first; Enter
 * and Leave only add or remove the displays from the shared list and show or hide the frame.
 */
#include "src/search/usilentframeunit.h"

#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

#include "platform/core/clock.h"
#include "platform/core/locale_format.h"
#include "src/display/directxbase.h"
#include "src/display/display_ini_settings.h"
#include "src/display/display_list.h"
#include "src/display/display_std.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/buffers_sound.h"
#include "src/instrument/fft_buffers.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/instrument/inout_iosettings.h"
#include "src/services/log.h"
#include "src/skin/language_skin_tool.h"

namespace {
constexpr int kVirtualWidth = 1024, kVirtualHeight = 768;
// Wait before every recording.
constexpr unsigned kSettleMs = 200;
constexpr std::uint8_t kIfFilter = 2;
constexpr std::uint16_t kTestOutputs = 3;
// Sample count in units of 128, passed to SetValue142 before each read.
constexpr std::uint8_t kRecordBlocks = TUSilentFrame::kSamples / 128;
// Bins below 10 and from 100 up are zeroed before normalising, so only bins 10 to 99 can be
// largest.
constexpr int kFirstKeptBin = 10;
constexpr int kFirstDroppedBin = 100;
constexpr float kNormalizeFloor = 0.001f;

struct CurveLook {
  const char* title;
  int points;
  int left, top, right, bottom;
  std::uint8_t style;
  int lastPoint;
};
// The sample curves hold kSamples points; each spectrum holds kSamples/2, since every block of
// kBlock samples gives kBlock/2 bins laid end to end.
constexpr CurveLook kCurves[TUSilentFrame::kCurveCount] = {
    {"Sound Sample Demod", TUSilentFrame::kSamples, 20, 10, 1000, 200, 2, 1000},
    {"Sound Sample ECM", TUSilentFrame::kSamples, 20, 190, 1000, 380, 2, 1000},
    {"FFT-Demod", TUSilentFrame::kSamples / 2, 20, 370, 1000, 560, 3, 4096},
    {"FFT-ECM", TUSilentFrame::kSamples / 2, 20, 550, 1000, 760, 3, 4096},
};

// The spectra of the 16 blocks of `samples` into `spectrum` (256 bins a
// block, each block normalised to its own largest bin); the largest bin of
// every block goes to the list with `prefix`.
void BlockSpectra(const float* samples, const GaussWindow& window, DigitalBuffer& spectrum, QListWidget& list,
                  const char* prefix) {
  constexpr int bins = TUSilentFrame::kBlock / 2;
  FFTBufferFloat fft(TUSilentFrame::kBlock);
  for (int b = 0; b < TUSilentFrame::kSamples; b += TUSilentFrame::kBlock) {
    fft.Compute(samples + b, window.FloatTable.get());
    for (int k = 0; k < kFirstKeptBin; ++k) fft.Values[k] = 0.0f;
    for (int k = kFirstDroppedBin; k < TUSilentFrame::kBlock; ++k) fft.Values[k] = 0.0f;
    fft.Normalize(kNormalizeFloor);
    // The block starting at sample b fills bins from b/2 on, so the block at b = 2·kBlock starts
    // at bin kBlock.
    for (int k = 0; k < bins; ++k) spectrum.SetAt(0, b / 2 + k, fft.Values[k] * 255.0f);
    // Only the lower half is searched; the value goes to the list with three decimals.
    const float largest = *std::max_element(fft.Values.get(), fft.Values.get() + bins);
    list.addItem(QString::fromStdString(prefix + platform::FixedToText(largest, 3)));
  }
}
}  // namespace

TUSilentFrame::TUSilentFrame(QWidget* owner) : QFrame(owner) {
  GuardFatal("TUSilentFrame::TUSilentFrame", [&] {
    setObjectName("USilentFrame");
    resize(755, 240);
    Image = new QLabel(this);
    Image->setGeometry(-1, 4, 689, 125);
    Image->setScaledContents(true);
    Button1 = new QPushButton("Test", this);
    Button1->setGeometry(40, 28, 85, 33);
    QObject::connect(Button1, &QPushButton::clicked, this, [this] { OnTestButClick(); });
    lb = new QListWidget(this);
    lb->setGeometry(152, 20, 185, 97);
    // Buffers before displays, which take their pointers.
    CreateBuffers();
    CreateDisplays();
    UpdateFromIni();
    setEnabled(false);
    hide();
  });
}

// Displays go first, while the buffers they point to still exist.
TUSilentFrame::~TUSilentFrame() {
  GuardFatal("TUSilentFrame::~TUSilentFrame", [&] {
    KillDisplays();
    KillBuffers();
  });
}

void TUSilentFrame::CreateBuffers() {
  GuardFatal("TUSilentFrame::CreateBuffers", [&] {
    for (int c = 0; c < kCurveCount; ++c) {
      Buffers[c] = std::make_unique<DigitalBuffer>(kCurves[c].points);
      // x from 0 to the point count, y from 0 to 65535.
      Buffers[c]->SetRange(0.0f, static_cast<float>(kCurves[c].points), 0.0f, 65535.0f);
    }
  });
}

void TUSilentFrame::KillBuffers() {
  GuardFatal("TUSilentFrame::KillBuffers", [&] {
    for (auto& buffer : Buffers) buffer.reset();
  });
}

void TUSilentFrame::CreateDisplays() {
  GuardFatal("TUSilentFrame::CreateDisplays", [&] {
    for (int c = 0; c < kCurveCount; ++c) {
      const CurveLook& look = kCurves[c];
      auto display = std::make_unique<StdDisplay>(XBase, kVirtualWidth, kVirtualHeight);
      display->SetDisplayRect(look.left, look.top, look.right - look.left, look.bottom - look.top);
      display->GridCountX = 16;
      display->GridCountY = 4;
      display->DigBuffer = Buffers[c].get();
      display->Row = 0;
      display->GenerateText();
      display->MoveSymbols(80, 130);
      display->SetTitle(look.title);
      // Style 2 for the sample curves, 3 for the spectra; the spectra show up to point 4096, the
      // samples up to 1000.
      display->Style = look.style;
      display->FirstIndex = 0;
      display->LastIndex = look.lastPoint;
      CurveDisplays[c] = std::move(display);
    }
  });
}

void TUSilentFrame::KillDisplays() {
  GuardFatal("TUSilentFrame::KillDisplays", [&] {
    for (auto& display : CurveDisplays) {
      RemoveFromDisplays({display.get()});
      display.reset();
    }
  });
}

// FirstPress back to 0 makes the next Test press prepare the instrument again.
void TUSilentFrame::Enter() {
  GuardFatal("TUSilentFrame::Enter", [&] {
    if (IsEntered()) return;
    show();
    setEnabled(true);
    FirstPress = 0;
    for (auto& display : CurveDisplays) {
      display->ShowTexts();
      if (Displays) Displays->Add(display.get());
    }
  });
}

void TUSilentFrame::Leave() {
  GuardFatal("TUSilentFrame::Leave", [&] {
    if (!IsEntered()) return;
    for (auto& display : CurveDisplays) {
      RemoveFromDisplays({display.get()});
      display->HideTexts();
    }
    setEnabled(false);
    hide();
  });
}

void TUSilentFrame::UpdateSkin() {
  GuardFatal("TUSilentFrame::UpdateSkin", [&] {
    if (!Lang) return;
    if (const QImage* picture = Lang->GetPanelBitmap(3)) Image->setPixmap(QPixmap::fromImage(*picture));
  });
}

void TUSilentFrame::UpdateFromIni() {
  GuardFatal("TUSilentFrame::UpdateFromIni", [&] {
    for (auto& display : CurveDisplays) CopyIniDisplaySettings(*display);
  });
}

void TUSilentFrame::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  OnResize();
}

void TUSilentFrame::OnResize() {
  GuardFatal("TUSilentFrame::OnResize", [&] {
    Image->setGeometry(rect());
    Image->lower();
    UpdateSkin();
    for (auto& display : CurveDisplays)
      if (display) display->PlaceTexts();
  });
}

// Each press waits kSettleMs, records both inputs, exchanges their byte order and fills all four
// curves, replacing the list with one line per block for each spectrum.
void TUSilentFrame::OnTestButClick() {
  const GaussWindow window(kBlock);
  SoundBufferBase tone(kSamples), demod(kSamples), ecm(kSamples);
  // The instrument is prepared once per visit; its answers are not checked.
  if (FirstPress == 0) {
    Hardware->InitSpectrumMode();
    Hardware->SelectIfFilter(kIfFilter);
    Hardware->SetFrequency(Tuning ? Tuning->CenterFrequency : 0.0);
    Hardware->WriteControlExpander(kTestOutputs);
    Hardware->StoreSound(&tone, 0, 0);
    FirstPress = 1;
  }
  platform::Sleep(kSettleMs);
  Hardware->SetValue142(0, kRecordBlocks, 0);
  Hardware->ReadSoundAD0(&demod, 0, 0);
  Hardware->ReadSoundAD1(&ecm, 0, 0);
  demod.ExchangeBytes();
  ecm.ExchangeBytes();
  for (int i = 0; i < kSamples; ++i) {
    // Demod is centred on 127 at an eighth of the scale: 32768 gives 127, 33792 gives 255; ECM is
    // divided by 256.
    Buffers[kDemodSamples]->SetAt(0, i, (demod.Samples[i] - 32768) * 0.125f + 127.0f);
    Buffers[kEcmSamples]->SetAt(0, i, static_cast<float>(ecm.Samples[i] / 256));
  }
  lb->clear();
  // A null float buffer skips that side's spectrum and list lines; demod lines come first, ECM
  // lines after with "--  ".
  const std::unique_ptr<float[]> demodFloats = demod.CreateSignFloatBuffer();
  const std::unique_ptr<float[]> ecmFloats = ecm.CreateSignFloatBuffer();
  if (demodFloats) BlockSpectra(demodFloats.get(), window, *Buffers[kDemodSpectrum], *lb, "");
  if (ecmFloats) BlockSpectra(ecmFloats.get(), window, *Buffers[kEcmSpectrum], *lb, "--  ");
}
