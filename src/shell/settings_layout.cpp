// The form of the settings window: its controls, where they sit, and which
// handler each one calls.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include <array>
#include <functional>
#include <utility>

#include "platform/core/handler_exceptions.h"
#include "platform/ui/bgr_color.h"
#include "platform/ui/color_panel.h"
#include "src/shell/settings.h"

namespace {

// No layout manages these controls, so both sizes are fixed pixel geometry: colour panels are 37
// by 33, flags 16 by 11.
constexpr QSize kColorPanelSize{37, 33};
constexpr QSize kFlagSize{16, 11};

// The small picture beside a language button: three stripes (0x00BBGGRR),
// vertical or horizontal.
QPixmap FlagPicture(std::array<int, 3> stripes, bool vertical) {
  // Each stripe spans i*w/3 to (i+1)*w/3, so integer division leaves no gap. A width of 16 gives
  // stripes 5, 5 and 6 wide; a height of 11 gives 3, 4 and 4.
  QPixmap picture(kFlagSize);
  QPainter painter(&picture);
  for (int i = 0; i < 3; ++i) {
    const QColor colour = platform::QColorFromBgr(stripes[i]);
    if (vertical) {
      const int left = i * kFlagSize.width() / 3;
      painter.fillRect(left, 0, (i + 1) * kFlagSize.width() / 3 - left, kFlagSize.height(), colour);
    } else {
      const int top = i * kFlagSize.height() / 3;
      painter.fillRect(0, top, kFlagSize.width(), (i + 1) * kFlagSize.height() / 3 - top, colour);
    }
  }
  // The outline is drawn last, over the stripes. It uses width-1 and height-1 because a one-pixel
  // pen draws the outline one pixel wider and taller than the rectangle given.
  painter.setPen(Qt::darkGray);
  painter.drawRect(0, 0, kFlagSize.width() - 1, kFlagSize.height() - 1);
  return picture;
}

QLabel* AddLabel(QWidget* parent, const QString& caption, int left, int top) {
  auto* label = new QLabel(caption, parent);
  label->move(left, top);
  // Without a layout the label would not size itself to its caption, so the size is set here.
  label->adjustSize();
  return label;
}

platform::ColorPanel* AddColorPanel(QWidget* parent, const char* name, int color, int left, int top) {
  auto* panel = new platform::ColorPanel(parent);
  panel->setObjectName(name);
  // The colour is the panel's starting value, in 0x00BBGGRR.
  panel->SetColor(color);
  panel->setGeometry(QRect(QPoint(left, top), kColorPanelSize));
  return panel;
}

QSlider* AddTrackBar(QWidget* parent, const char* name, int minimum, int maximum, int position, QRect bounds) {
  auto* bar = new QSlider(Qt::Horizontal, parent);
  bar->setObjectName(name);
  bar->setRange(minimum, maximum);
  bar->setValue(position);
  bar->setTickPosition(QSlider::TicksBelow);
  // The tick interval is a tenth of the range, using integer division: intensity 255/10 = 25, size
  // 50/10 = 5.
  bar->setTickInterval((maximum - minimum) / 10);
  bar->setGeometry(bounds);
  return bar;
}

QGroupBox* AddGroup(QWidget* parent, const QString& caption, QRect bounds) {
  auto* group = new QGroupBox(caption, parent);
  group->setGeometry(bounds);
  return group;
}

}  // namespace

// Every control is placed at absolute pixel coordinates in its parent, so moving one means moving
// its neighbours by hand. The member pointers set here are dereferenced by ConnectHandlers, so
// this must run first.
void TSettingsWin::BuildLayout() {
  setObjectName("SettingsWin");
  setWindowTitle("Settings");
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setAutoFillBackground(true);

  pc = new QTabWidget(this);
  pc->setObjectName("pc");
  pc->setGeometry(8, 8, 484, 344);
  // The pages start without a parent; addTab reparents them into the tab widget.
  auto* info = new QWidget;
  auto* display = new QWidget;
  pc->addTab(info, "Info");
  pc->addTab(display, "Display");
  // The Display page is the one shown at start, even though Info is the first tab.
  pc->setCurrentWidget(display);

  QGroupBox* grid = AddGroup(display, "Grid", {8, 8, 224, 140});
  AddLabel(grid, "Color", 12, 30);
  GridColorPanel = AddColorPanel(grid, "GridColorPanel", 0x808080, 90, 20);
  AddLabel(grid, " Intensity", 12, 72);
  TBGridIntensity = AddTrackBar(grid, "TBGridIntensity", 0, 255, 127, {80, 64, 134, 30});
  AddLabel(grid, "Size", 12, 108);
  // The grid size runs from 10 to 60 and starts at 30.
  TBGridSize = AddTrackBar(grid, "TBGridSize", 10, 60, 30, {80, 100, 134, 30});

  QGroupBox* displayGroup = AddGroup(display, "Display", {240, 8, 228, 140});
  AddLabel(displayGroup, "Text Color", 12, 30);
  TextColorPanel = AddColorPanel(displayGroup, "TextColorPanel", 0xC0C0C0, 140, 20);
  CBDisplayDims = new QCheckBox("Show Dimensions", displayGroup);
  CBDisplayDims->setObjectName("CBDisplayDims");
  CBDisplayDims->move(12, 64);
  CBDisplayDims->adjustSize();
  AddLabel(displayGroup, "Background Color", 12, 104);
  BgColorPanel = AddColorPanel(displayGroup, "BgColorPanel", 0x000000, 140, 94);

  QGroupBox* skin = AddGroup(display, "Skin", {8, 156, 460, 120});
  SkinCombo = new QComboBox(skin);
  SkinCombo->setObjectName("SkinCombo");
  // With NoInsert, typed text stays in the edit field and never adds a list entry; ConnectHandlers
  // handles typing through textEdited.
  SkinCombo->setEditable(true);
  SkinCombo->setInsertPolicy(QComboBox::NoInsert);
  // What the user types is the skin number, never a completion of it.
  SkinCombo->setCompleter(nullptr);
  SkinCombo->setGeometry(12, 26, 80, 26);
  AddLabel(skin, "Text Color", 110, 32);
  SkinTextColorPanel = AddColorPanel(skin, "SkinTextColorPanel", 0xC0C0C0, 190, 22);

  // The member is a reference to a member pointer, so assigning language.button in the loop sets
  // RBLang1 to RBLang4 themselves.
  struct Language {
    QRadioButton*& button;
    const char* name;
    const char* caption;
    std::array<int, 3> stripes;
    bool vertical;
  };
  const std::array<Language, 4> languages{{
      {RBLang1, "RBLang1", "englisch", {0x8C2400, 0xFFFFFF, 0x2010C8}, false},
      {RBLang2, "RBLang2", "deutsch", {0x000000, 0x0000DD, 0x00CCFF}, false},
      {RBLang3, "RBLang3", "französisch", {0xA45500, 0xFFFFFF, 0x3541EF}, true},
      {RBLang4, "RBLang4", "spanisch", {0x1B15AA, 0x00C4F1, 0x1B15AA}, false},
  }};
  for (int i = 0; i < static_cast<int>(languages.size()); ++i) {
    const Language& language = languages[i];
    // The rows are 24 pixels apart, with tops 18, 42, 66 and 90. Each flag sits 5 pixels lower, at
    // x 290, beside its button at x 312.
    const int top = 18 + 24 * i;
    auto* flag = new QLabel(skin);
    flag->setPixmap(FlagPicture(language.stripes, language.vertical));
    flag->setGeometry(QRect(QPoint(290, top + 5), kFlagSize));
    // All four buttons share the parent `skin`, so Qt's auto-exclusive radio buttons let only one
    // be checked at a time.
    language.button = new QRadioButton(language.caption, skin);
    language.button->setObjectName(language.name);
    language.button->move(312, top);
    language.button->adjustSize();
  }
  RBLang1->setChecked(true);

  // Default lies on the Display page. Close sits on the frame itself, below the tab widget, which
  // ends at y 352.
  Button2 = new QPushButton("Default", display);
  Button2->setObjectName("Button2");
  Button2->setGeometry(8, 284, 90, 26);

  Button1 = new QPushButton("Close", this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(402, 362, 90, 28);
}

void TSettingsWin::ConnectHandlers() {
  // The handlers write the INI file: what escapes one goes to the
  // application's exception box before it could unwind through Qt.
  const auto guarded = [](std::function<void()> onEvent) {
    return [onEvent = std::move(onEvent)] { platform::RunHandler(onEvent); };
  };
  // The colour panels take a plain callback instead of a Qt signal, so the wrapped handler is
  // assigned directly.
  GridColorPanel->OnClick = guarded([this] { OnGridColorPanelClick(); });
  TextColorPanel->OnClick = guarded([this] { OnDisplayTextColorPanelClick(); });
  BgColorPanel->OnClick = guarded([this] { OnBgColorPanelClick(); });
  SkinTextColorPanel->OnClick = guarded([this] { OnSkinTextColorPanelClick(); });

  // valueChanged also fires when code calls setValue, not only when the user drags. Both sliders
  // share one handler.
  connect(TBGridIntensity, &QSlider::valueChanged, this, guarded([this] { OnTBGridChange(); }));
  connect(TBGridSize, &QSlider::valueChanged, this, guarded([this] { OnTBGridChange(); }));
  // clicked, unlike toggled, is not emitted by setChecked, so only user clicks reach the handler.
  connect(CBDisplayDims, &QCheckBox::clicked, this, guarded([this] { OnCBDisplayDimsClick(); }));
  connect(Button2, &QPushButton::clicked, this, guarded([this] { OnDisplayDefaultButClick(); }));
  connect(Button1, &QPushButton::clicked, this, guarded([this] { OnCloseButClick(); }));

  // The user picks an entry or types into the box; the program's own
  // selection changes nothing.
  connect(SkinCombo, &QComboBox::activated, this, guarded([this] { OnSkinComboChange(); }));
  // textEdited fires on each user keystroke but not on setText, so the handler runs for every
  // partial number typed.
  connect(SkinCombo->lineEdit(), &QLineEdit::textEdited, this, guarded([this] { OnSkinComboChange(); }));

  // `button` is captured by value, so each lambda passes its own radio button as the sender.
  for (QRadioButton* button : {RBLang1, RBLang2, RBLang3, RBLang4}) {
    connect(button, &QRadioButton::clicked, this, guarded([this, button] { OnRBLangClick(button); }));
  }
}
