// The components of the main window's form and the display form.
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QTreeWidget>

#include "platform/core/timer.h"
#include "platform/gfx/view.h"
#include "platform/ui/bgr_color.h"
#include "platform/ui/form_fonts.h"
#include "platform/ui/image_button.h"
#include "src/services/iniservice.h"
#include "src/shell/orvex_iv_unit.h"

namespace {

// Both the minimum width and the minimum height of the main window.
constexpr int kMinimumClientSize = 462;
// Side of each square main button; button k starts at x 80*(k-1), so button 9 spans 640 to 720 in
// the action panel.
constexpr int kMainButtonSize = 80;
// Periods in milliseconds of the four window timers made at the end of CreateComponents.
constexpr unsigned kPollingMs = 300;
constexpr unsigned kNoLinkPulseMs = 10;
constexpr unsigned kInfoMs = 2000;
constexpr unsigned kAkkuMs = 1000;
// Label text colour as a BGR value for QColorFromBgr; with three equal bytes the byte order makes
// no difference.
constexpr std::int32_t kGray = 0x808080;

// Makes a Verdana label of the given pixel height with gray text as a child of `parent`, so Qt's
// parent-child ownership frees it with the window.
QLabel* CreateLabel(QWidget* parent, const char* name, const QString& text, int pixelHeight) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setFont(platform::PixelFont("Verdana", pixelHeight));
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, platform::QColorFromBgr(kGray));
  label->setPalette(colours);
  return label;
}

// A plain widget paints its palette's Window colour only when auto-fill is on, so the flag is set
// before the colour.
void SetBackground(QWidget& widget, const QColor& colour) {
  widget.setAutoFillBackground(true);
  QPalette colours = widget.palette();
  colours.setColor(QPalette::Window, colour);
  widget.setPalette(colours);
}

}  // namespace

// A black frame owned by the window, holding a label that stretches its picture to whatever size
// Place in the layout code gives it; the label is named after the panel plus "Image", e.g.
// "VersionPanelImage".
SkinPanel TMainWin::CreateSkinPanel(const char* name) {
  SkinPanel panel;
  panel.Panel = new QFrame(this);
  panel.Panel->setObjectName(name);
  SetBackground(*panel.Panel, Qt::black);
  panel.Image = new QLabel(panel.Panel);
  panel.Image->setObjectName(QString(name) + "Image");
  panel.Image->setScaledContents(true);
  return panel;
}

// Builds every child widget and the four timers but leaves most geometry to LayoutPanels, which
// must not run before this because it dereferences the panels, DisplayPanel and StatusView.
void TMainWin::CreateComponents() {
  setObjectName("MainWin");
  setMinimumSize(kMinimumClientSize, kMinimumClientSize);
  SetBackground(*this, Qt::black);

  LeftPanel = CreateSkinPanel("LeftPanel");
  ActionPanel = CreateSkinPanel("ActionPanel");
  for (int k = 1; k <= 9; ++k) {
    auto* button = new platform::ImageButton(ActionPanel.Panel);
    button->setObjectName(QString("MainBut%1").arg(k));
    button->setGeometry(kMainButtonSize * (k - 1), 0, kMainButtonSize, kMainButtonSize);
    // Each button passes itself to OnMainButClick, so one handler serves all nine buttons and
    // tells them apart by sender.
    button->SetOnClick([this](platform::ImageButton& sender) { OnMainButClick(sender); });
    MainBut[k - 1] = button;
  }

  VersionPanel = CreateSkinPanel("VersionPanel");
  TestImage = new QLabel(VersionPanel.Panel);
  TestImage->setObjectName("TestImage");
  // Presses go through the test picture to the version panel beneath it, which the window filters.
  TestImage->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Both are filtered: eventFilter toggles the settings window on a right press on the picture and
  // centres the window on a left release on either.
  VersionPanel.Panel->installEventFilter(this);
  VersionPanel.Image->installEventFilter(this);

  TitlePanel = CreateSkinPanel("TitlePanel");
  AkkuLabel1 = CreateLabel(TitlePanel.Panel, "AkkuLabel1", "Akku Zustand", 16);
  AkkuLabel2 = CreateLabel(TitlePanel.Panel, "AkkuLabel2", "unknow", 11);
  AkkuImage1 = new QLabel(TitlePanel.Panel);
  AkkuImage1->setObjectName("AkkuImage1");
  llb = new QListWidget(TitlePanel.Panel);
  llb->setObjectName("llb");
  llb->hide();

  FramePanel = CreateSkinPanel("FramePanel");

  DisplayPanel = new QFrame(this);
  DisplayPanel->setObjectName("DisplayPanel");
  SetBackground(*DisplayPanel, Qt::black);
  StatusView = new QTreeWidget(DisplayPanel);
  StatusView->setObjectName("StatusView");
  // The seven columns take AddStatusRow's seven strings in the same order.
  StatusView->setHeaderLabels({"Status", "Modul Name", "Bauteil", "I2C Adr", "Strom", "Soll", "Info"});
  StatusView->hide();
  MainListView = new QTreeWidget(DisplayPanel);
  MainListView->setObjectName("MainListView");
  MainListView->hide();
  ScrollBox = new QScrollArea(DisplayPanel);
  ScrollBox->setObjectName("ScrollBox");
  ScrollBox->hide();

  UserPanel = CreateSkinPanel("UserPanel");
  StatusPanel = CreateSkinPanel("StatusPanel");
  InfoImage = new QLabel(StatusPanel.Panel);
  InfoImage->setObjectName("InfoImage");
  InfoLabel = CreateLabel(StatusPanel.Panel, "InfoLabel", "", 13);

  PollingTimer = std::make_unique<platform::Timer>(kPollingMs, false, [this] { OnPollingTimer(); });
  NoLinkUpTimer = std::make_unique<platform::Timer>(kNoLinkPulseMs, false, [this] { OnNoLinkUpTimer(); });
  InfoPanelTimer = std::make_unique<platform::Timer>(kInfoMs, false, [this] { OnInfoPanelTimerClick(); });
  AkkuTimer = std::make_unique<platform::Timer>(kAkkuMs, false, [this] { OnAkkuTimer(); });
}

// Needs CreateComponents done (DisplayPanel, ScrollBox) and Ini set; it also fills the global
// DisplayForm, which LayoutPanels and eventFilter test before touching the display form.
void TMainWin::CreateDisplayForm() {
  DisplayView = new platform::gfx::View(DisplayPanel);
  DisplayForm = DisplayView;
  DisplayForm->setObjectName("DisplayForm");
  SetBackground(*DisplayForm, platform::QColorFromBgr(Ini->GetDisplayBgColor()));
  DisplayForm->setMouseTracking(true);
  // Mouse tracking makes moves arrive with no button held, and the filter routes mouse and resize
  // events to eventFilter.
  DisplayForm->installEventFilter(this);
  DisplayForm->setGeometry(DisplayPanel->rect());
  DisplayForm->show();
  // The scroll box moves onto the display form, so the geometry OnDisplayFormResize gives it is
  // relative to the form.
  ScrollBox->setParent(DisplayForm);
  ScrollBox->hide();
}
