/*
 * Builds the DDS panel from a table of six channel layouts, fills it from the INI service, and on
 * any tick, Return or button press runs OnDDSUpdate. OnDDSUpdate sends each channel to the
 * instrument, saves the values back and retunes the main VCO's PLL. Each instrument step goes
 * through Locked, which does nothing without a link, holds DeviceLock for the step and clears
 * DeviceOk when the step returns false. After one failure, the remaining steps of that update are
 * therefore skipped. The loading_ flag keeps OnDDSUpdate from acting while LoadFromIni sets the
 * widgets.
 */
#include "src/service/ddsuserframeunit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <mutex>

#include "src/instrument/device_state.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/services/iniservice.h"
#include "src/service/service_panels.h"

namespace {

// The VCO frequency is divided by kVcoDivider to get the PLL target passed with kReference. For
// example, 5100 MHz becomes 5.1e9/256 = 19921875 Hz.
constexpr double kReference = 4e8;
constexpr double kVcoDivider = 256;

struct ChannelLook {
  int boxLeft, top, editLeft;
  const char* text;
  const char* hint;
};
// One entry per channel, indexed by channel number. Channels 0 to 2 form the left column at rows
// 16, 36 and 56; channels 3 to 5 form the right column. The text is the default MHz value and the
// hint the tooltip; LoadFromIni replaces the defaults with stored values.
constexpr ChannelLook kChannelLooks[TDDSUserFrame::kChannels] = {
    {20, 16, 84, "10.0", "nicht benutzt"},     {20, 36, 84, "5038.0", "VCO-2"},
    {20, 56, 84, "10.7", "Filter Wobbel"},     {160, 16, 224, "10.7", "Filter Audio"},
    {160, 36, 224, "27.3", "ZF-Tuner Wobbel"}, {160, 56, 224, "27.3", "ZF-Tuner Audio"}};

// Runs an instrument step under the lock while the link stands; a failure
// clears the link.
template <typename Step>
void Locked(Step step) {
  if (Hardware == nullptr || !DeviceOk) return;
  std::lock_guard lock(*DeviceLock);
  // A false result clears DeviceOk for the whole program, so every later Locked step here, and
  // every panel Call elsewhere, is skipped while it stays false.
  if (!step(*Hardware)) DeviceOk = false;
}

}  // namespace

TDDSUserFrame::TDDSUserFrame(QWidget* owner) : QFrame(owner) {
  setObjectName("DDSUserFrame");
  resize(801, 85);
  UseLightPanelTexts(*this);
  Label1 = new QLabel("VCO-1 Freq. MHz", this);
  Label1->setObjectName("Label1");
  Label1->move(304, 12);
  for (int i = 0; i < kChannels; ++i) {
    const ChannelLook& look = kChannelLooks[i];
    auto* box = new QCheckBox(QString("DDS-%1").arg(i), this);
    box->setObjectName(QString("CheckBox%1").arg(i + 1));
    box->setGeometry(look.boxLeft, look.top, 61, 13);
    box->setToolTip(look.hint);
    connect(box, &QCheckBox::clicked, this, [this] { OnDDSUpdate(); });
    CheckBoxes[static_cast<std::size_t>(i)] = box;
    auto* edit = new QLineEdit(look.text, this);
    edit->setObjectName(QString("Edit%1").arg(i + 1));
    edit->setGeometry(look.editLeft, look.top, 53, 17);
    edit->setToolTip(look.hint);
    connect(edit, &QLineEdit::returnPressed, this, [this] { OnDDSUpdate(); });
    Edits[static_cast<std::size_t>(i)] = edit;
  }
  Button1 = new QPushButton("Update", this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(304, 52, 73, 21);
  connect(Button1, &QPushButton::clicked, this, [this] { OnDDSUpdate(); });
  Edit7 = new QLineEdit("5100.0", this);
  Edit7->setObjectName("Edit7");
  Edit7->setGeometry(304, 28, 85, 17);
  Edit7->setToolTip("ZF-Tuner Audio");
  connect(Edit7, &QLineEdit::returnPressed, this, [this] { OnDDSUpdate(); });
  // Loading here lets stored values replace the table defaults before the panel is first shown.
  LoadFromIni();
}

void TDDSUserFrame::LoadFromIni() {
  loading_ = true;
  if (Ini != nullptr) {
    for (int i = 0; i < kChannels; ++i) {
      // The INI holds Hz (SaveToIni stores mhz*1e6), and MHzText turns those values into the MHz
      // the edits show.
      Edits[static_cast<std::size_t>(i)]->setText(MHzText(Ini->GetTestDds(i)));
      CheckBoxes[static_cast<std::size_t>(i)]->setChecked(Ini->GetTestDdsOn(i));
    }
    Edit7->setText(MHzText(Ini->GetTestMainVcoFreq()));
  }
  loading_ = false;
}

void TDDSUserFrame::SaveToIni() {
  if (Ini == nullptr) return;
  double mhz = 0;
  for (int i = 0; i < kChannels; ++i) {
    // An unreadable edit leaves the stored frequency as it was, but the on flag is written in
    // every case. Frequencies are stored as float Hz; for example, 10.7 becomes 10700000.
    if (ReadEditMHz(*Edits[static_cast<std::size_t>(i)], mhz)) Ini->SetTestDds(i, static_cast<float>(mhz * 1e6));
    Ini->SetTestDdsOn(i, CheckBoxes[static_cast<std::size_t>(i)]->isChecked());
  }
  if (ReadEditMHz(*Edit7, mhz)) Ini->SetTestMainVcoFreq(static_cast<float>(mhz * 1e6));
}

void TDDSUserFrame::SetDds(int channel, double hz) {
  Locked([&](IOControl& h) { return h.SetDdsFrequency(static_cast<std::uint8_t>(channel), kDdsClock, hz); });
}

void TDDSUserFrame::ResetDdsChannel(int channel) {
  Locked([&](IOControl& h) { return h.ResetDds(static_cast<std::uint8_t>(channel)); });
}

void TDDSUserFrame::OnDDSUpdate() {
  if (loading_) return;
  // Unticked channels are reset. A ticked channel whose text cannot be read is left untouched.
  for (int i = 0; i < kChannels; ++i) {
    double mhz = 0;
    if (!CheckBoxes[static_cast<std::size_t>(i)]->isChecked())
      ResetDdsChannel(i);
    else if (ReadEditMHz(*Edits[static_cast<std::size_t>(i)], mhz))
      SetDds(i, mhz * 1e6);
  }
  // Saving comes before the VCO edit is checked, so an unreadable VCO value still saves the
  // channel values.
  SaveToIni();
  double vco = 0;
  if (!ReadEditMHz(*Edit7, vco)) return;
  Locked([&](IOControl& h) {
    // Because of &&, a false SendCommand17 skips the PLL step, and Locked then clears DeviceOk.
    return h.SendCommand17(1, 0, 4, 0) && h.SetPllFrequencyRef(vco * 1e6 / kVcoDivider, kReference);
  });
}
