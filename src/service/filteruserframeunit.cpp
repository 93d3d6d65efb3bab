/*
 * Builds the IF filter panel of the service test screen and copies the six PIC filter slots
 * between the instrument and the `.fil` files in the program folder. The sweep and module radio
 * buttons change nothing themselves; their clicks only call the owner's `OnChange`, and the owner
 * reads `SweepWidth()` and `Module()` back. Both copy buttons return at once while `Hardware` is
 * null or `DeviceOk` is false. Each instrument call holds `DeviceLock`, and a failed instrument
 * call clears `DeviceOk`, which disables later copies until it is set again.
 */
#include "src/service/filteruserframeunit.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <mutex>

#include "platform/ui/message_box.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_filters.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/service/service_panels.h"
#include "src/services/app_dir.h"

namespace {

// Places a radio button at x = 8 and the given top inside `parent`, 100 x 17 pixels. Buttons
// sharing one parent group box are mutually exclusive.
QRadioButton* Radio(QWidget* parent, const char* name, const char* text, int top, bool checked) {
  auto* button = new QRadioButton(text, parent);
  button->setObjectName(name);
  button->setGeometry(8, top, 100, 17);
  button->setChecked(checked);
  return button;
}

}  // namespace

TFilterUserFrame::TFilterUserFrame(QWidget* owner) : QFrame(owner) {
  setObjectName("FilterUserFrame");
  resize(695, 113);
  UseLightPanelTexts(*this);
  GroupBox1 = new QGroupBox("Sweep", this);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->setGeometry(8, 4, 120, 92);
  RB1 = Radio(GroupBox1, "RB1", "18 MHz", 18, true);
  RB2 = Radio(GroupBox1, "RB2", "4 MHz", 42, false);
  RB3 = Radio(GroupBox1, "RB3", "1 MHz", 66, false);
  // Each sweep button only forwards to `OnChange`, so the owner re-reads `SweepWidth()` after any
  // click.
  for (QRadioButton* button : {RB1, RB2, RB3}) connect(button, &QRadioButton::clicked, this, [this] { OnRBSweepClick(); });

  // Both copies are usable whenever the panel is shown.
  Button1 = new QPushButton("Save Filter from PIC", this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(256, 12, 157, 21);
  connect(Button1, &QPushButton::clicked, this, [this] { OnSaveFilterButClick(); });
  Button2 = new QPushButton("Save Filter to PIC-EEPROM", this);
  Button2->setObjectName("Button2");
  Button2->setGeometry(256, 36, 157, 21);
  connect(Button2, &QPushButton::clicked, this, [this] { OnUpdateEEPROMButClick(); });

  GroupBox2 = new QGroupBox("Modul", this);
  GroupBox2->setObjectName("GroupBox2");
  GroupBox2->setGeometry(136, 4, 112, 68);
  RBModWobbel = Radio(GroupBox2, "RBModWobbel", "Wobbel", 18, true);
  RBModAudio = Radio(GroupBox2, "RBModAudio", "Audio", 42, false);
  for (QRadioButton* button : {RBModWobbel, RBModAudio})
    connect(button, &QRadioButton::clicked, this, [this] { OnRBModulClick(); });
}

// Slot 0 to 2 gives the wobble prefix and 3 onwards the audio prefix. The digit is `'0' + slot`,
// so only slots 0 to 9 give a digit: slot 4 gives "Filter_A_4.fil".
std::string TFilterUserFrame::FileName(int slot) {
  std::string name = slot < 3 ? "Filter_W_" : "Filter_A_";
  name += static_cast<char>('0' + slot);
  name += ".fil";
  return name;
}

// RB3 is tested before RB2, and anything else counts as 18 MHz (0).
int TFilterUserFrame::SweepWidth() const { return RB3->isChecked() ? 2 : RB2->isChecked() ? 1 : 0; }

int TFilterUserFrame::Module() const { return RBModAudio->isChecked() ? 1 : 0; }

void TFilterUserFrame::OnRBSweepClick() {
  if (OnChange) OnChange();
}

void TFilterUserFrame::OnRBModulClick() {
  if (OnChange) OnChange();
}

void TFilterUserFrame::OnSaveFilterButClick() {
  if (Hardware == nullptr || !DeviceOk) return;
  FilterRecord record{};
  // The one `record` is reused for every slot, each read overwriting it before its file is saved.
  for (int slot = 0; slot < kSlots; ++slot) {
    bool read = false;
    {
      // The lock covers only the instrument read; the file write below runs without it.
      std::lock_guard lock(*DeviceLock);
      read = Hardware->ReadFilterSlot(static_cast<std::uint8_t>(slot), record);
    }
    // A failed read stops the loop. Files already written for earlier slots stay on disk.
    if (!read) {
      DeviceOk = false;
      return;
    }
    // A file that cannot be written stops the copy, and the remaining slots are not read.
    if (!SaveFilterRecord(record, AppDir + FileName(slot))) {
      platform::ShowMessageBox("Filterdatei nicht geschrieben: " + AppDir + FileName(slot), "Error");
      return;
    }
  }
}

void TFilterUserFrame::OnUpdateEEPROMButClick() {
  if (Hardware == nullptr || !DeviceOk) return;
  if (platform::ShowMessageBox("EEPROM wirklich updaten ?", "Filterdaten in EEPROM schreibrn",
                               platform::MessageButtons::YesNo) != platform::MessageResult::Yes) {
    return;
  }
  // Every file must be there, whole, before any slot is written.
  std::array<FilterRecord, kSlots> records{};
  std::string missing;
  for (int slot = 0; slot < kSlots; ++slot) {
    // Loading continues past a failure, so the message lists every missing or bad file, each on
    // its own line.
    if (!LoadFilterRecord(records[static_cast<std::size_t>(slot)], AppDir + FileName(slot))) {
      missing += '\n';
      missing += FileName(slot);
    }
  }
  if (!missing.empty()) {
    platform::ShowMessageBox("Filterdateien fehlen oder sind nicht 40 Bytes lang; nichts geschrieben:" + missing,
                             "Error");
    return;
  }
  for (int slot = 0; slot < kSlots; ++slot) {
    // The lock is taken anew for each slot, so other instrument users can run between writes.
    std::lock_guard lock(*DeviceLock);
    // A failed write stops the loop; the slots written before it keep their new data.
    if (!Hardware->StoreFilterSlot(static_cast<std::uint8_t>(slot), records[static_cast<std::size_t>(slot)])) {
      DeviceOk = false;
      return;
    }
  }
}
