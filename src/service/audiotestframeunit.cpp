/*
 * Builds the sound module panel in code and connects each widget signal to a handler that sends
 * one instrument call through Call. Call checks the global Hardware link and DeviceOk first, so
 * with no link the widgets still move but nothing is sent and the info label keeps its text. Call
 * takes no lock of its own. ShowFrame initialises the front end and the sound processor each time
 * the panel is shown. The test button reruns the expander and sound processor set-up and then sets
 * the volume to 0.
 */
#include "src/service/audiotestframeunit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "platform/ui/message_box.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/service/service_panels.h"

namespace {

constexpr std::uint8_t kSoundExpander = 0x74;
constexpr std::uint8_t kMuteRegister = 7;
constexpr std::uint8_t kMuteOn = 128;
const char* const kOutputs[7] = {"Sp-1", "Sp-2", "Sp-3", "Sp-4", "Probe", "Phones", "Amp"};

// Every slider spans 0 to 255, so its value fits the uint8_t that the handlers cast it to. All
// sliders sit at y 8 in a 150-pixel strip, and the caller gives the left edge.
QSlider* TrackBar(QWidget* parent, const char* name, int left, int position) {
  auto* bar = new QSlider(Qt::Horizontal, parent);
  bar->setObjectName(name);
  bar->setRange(0, 255);
  bar->setValue(position);
  bar->setGeometry(left, 8, 150, 25);
  return bar;
}

}  // namespace

TAudioTestFrame::TAudioTestFrame(QWidget* owner) : QFrame(owner) {
  setObjectName("AudioTestFrame");
  resize(916, 83);
  UseLightPanelTexts(*this);
  InfoLabel = new QLabel(this);
  InfoLabel->setObjectName("InfoLabel");
  InfoLabel->setGeometry(568, 4, 189, 13);
  Button1 = new QPushButton("Test", this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(8, 8, 75, 25);
  connect(Button1, &QPushButton::clicked, this, [this] { OnTestButClick(); });

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameShape(QFrame::Panel);
  Panel1->setFrameShadow(QFrame::Sunken);
  Panel1->setGeometry(92, 4, 470, 30);
  // The seven boxes sit 66 pixels apart, with box k at x 8+66k. For example, Phones (k 5) sits at
  // 338. Object names CB1 to CB7 follow k+1. All boxes share one handler, which resends the whole
  // set of seven states.
  for (int k = 0; k < 7; ++k) {
    auto* box = new QCheckBox(kOutputs[k], Panel1);
    box->setObjectName(QString("CB%1").arg(k + 1));
    box->setGeometry(8 + 66 * k, 7, 62, 17);
    connect(box, &QCheckBox::clicked, this, [this] { OnSpeakerSelectClick(); });
    CB[static_cast<std::size_t>(k)] = box;
  }

  Panel2 = new QFrame(this);
  Panel2->setObjectName("Panel2");
  Panel2->setGeometry(92, 40, 560, 40);
  // The start values (volume 0, low-pass and high-pass 128) are set before the connects below, so
  // building the panel sends nothing to the instrument.
  TB1 = TrackBar(Panel2, "TB1", 8, 0);
  TB2 = TrackBar(Panel2, "TB2", 166, 128);
  TB3 = TrackBar(Panel2, "TB3", 324, 128);
  connect(TB1, &QSlider::valueChanged, this, [this] { OnTB1Change(); });
  connect(TB2, &QSlider::valueChanged, this, [this] { OnTB2Change(); });
  connect(TB3, &QSlider::valueChanged, this, [this] { OnTB3Change(); });
  CBMute = new QCheckBox("Mute", Panel2);
  CBMute->setObjectName("CBMute");
  CBMute->setGeometry(482, 12, 60, 17);
  connect(CBMute, &QCheckBox::clicked, this, [this] { OnCBMuteClick(); });
}

// The error number is read after every call that runs, whether it succeeded or not, so the label
// shows the latest call's code. Only a false result opens the message box.
void TAudioTestFrame::Call(const char* name, const std::function<bool()>& call) {
  if (Hardware == nullptr || !DeviceOk) return;
  const bool ok = call();
  InfoLabel->setText(QString::number(Hardware->GetError()));
  if (!ok) platform::ShowMessageBox(name, "ERROR");
}

void TAudioTestFrame::ShowFrame() {
  show();
  Call("InitAudioSpeaker", [] { return Hardware->InitFrontEnd(); });
  Call("InitSoundProc", [] { return Hardware->InitAudio(); });
}

void TAudioTestFrame::OnTestButClick() {
  // The four steps run in this order and each is reported on its own. A failing step does not stop
  // the later ones, because Call only shows a message box.
  Call("InitPCA9539", [] { return Hardware->InitExpander16(kSoundExpander); });
  Call("WritePCA9539", [] { return Hardware->WriteExpander16(kSoundExpander, 0); });
  Call("InitSoundProc", [] { return Hardware->InitAudio(); });
  Call("SetSoundProcVolume", [] { return Hardware->SetVolume(0); });
}

void TAudioTestFrame::OnSpeakerSelectClick() {
  Call("SetAudioSpeaker", [this] {
    // The checkbox order matches SetFrontEnd's seven arguments in kOutputs order: Sp-1 to Sp-4,
    // Probe, Phones, Amp.
    const auto on = [this](int k) { return CB[static_cast<std::size_t>(k)]->isChecked(); };
    return Hardware->SetFrontEnd(on(0), on(1), on(2), on(3), on(4), on(5), on(6));
  });
}

void TAudioTestFrame::OnTB1Change() {
  Call("SetSoundProcVolume", [this] { return Hardware->SetVolume(static_cast<std::uint8_t>(TB1->value())); });
}

void TAudioTestFrame::OnCBMuteClick() {
  // A ticked box writes kMuteOn into kMuteRegister; a cleared box writes 0.
  Call("WriteTEA6320", [this] { return Hardware->WriteAudioRegister(kMuteRegister, CBMute->isChecked() ? kMuteOn : 0); });
}

void TAudioTestFrame::OnTB2Change() {
  Call("SetSoundProcLowpass", [this] { return Hardware->SetAudioRegister5(static_cast<std::uint8_t>(TB2->value())); });
}

void TAudioTestFrame::OnTB3Change() {
  Call("SetSoundProcHighpass", [this] { return Hardware->SetAudioRegister6(static_cast<std::uint8_t>(TB3->value())); });
}
