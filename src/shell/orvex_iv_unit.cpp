/*
 * Builds, runs and tears down the main window, which fills the program-wide globals: the
 * instrument, the ini service, the display form, the DirectX base, the log, the timers and the
 * nine menu frames. The constructor follows a fixed start order and steps the start splash after
 * each stage. Create then probes the instrument and shows the Analyzer menu only if the instrument
 * answers and neither self-test nor a diagnostic mode is built in. A close is deferred while an
 * instrument sequence runs, then hides the measuring menus and quits the loop. The destructor
 * stops the idle hook and the timers, lets the views give back what they borrowed, and frees the
 * objects while keeping the instrument alive if a worker may still use it.
 */
#include "src/shell/orvex_iv_unit.h"

#include <QCloseEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QPointer>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QTreeWidget>

#include "platform/core/main_thread.h"
#include "platform/core/message_loop.h"
#include "platform/core/timer.h"
#include "platform/gfx/view.h"
#include "platform/ui/wheel_filter.h"
#include "src/display/directxbase.h"
#include "src/display/display_list.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/instrument/inout_iosettings.h"
#include "src/instrument/threads_base.h"
#include "src/shell/analyzerframeunit.h"
#include "src/shell/build_options.h"
#include "src/shell/autoframeunit.h"
#include "src/shell/fingerunit.h"
#include "src/shell/helpframeunit.h"
#include "src/services/iniservice.h"
#include "src/shell/locateframeunit.h"
#include "src/services/log.h"
#include "src/shell/projectframeunit.h"
#include "src/shell/settingframeunit.h"
#include "src/services/settings_rangedefs.h"
#include "src/shell/splashinunit.h"
#include "src/shell/splashoutunit.h"
#include "src/shell/videoframeunit.h"
#include "src/service/audiotestframeunit.h"
#include "src/service/ddsuserframeunit.h"
#include "src/service/filteruserframeunit.h"
#include "src/service/sweepaframeunit.h"
#include "src/service/testframeunit.h"
#include "src/services/instrument_sequence.h"
#include "src/shell/vlfframeunit.h"
#include "src/spectrum/freqcontrolframeunit.h"
#include "src/spectrum/intensitysettingsframeunit.h"
#include "src/spectrum/testsoundframeunit.h"
#include "src/spectrum/updownframeunit.h"
#include "src/spectrum/volumeframeunit.h"

TMainWin* MainWin = nullptr;
platform::Timer* ResizeTimer = nullptr;
QWidget* MainActionPanel = nullptr;
QWidget* MainFramePanel = nullptr;
QListWidget* LogListBox = nullptr;
TUSonarFrame* SonarFrame = nullptr;
QFrame* SharedPanel = nullptr;
QLabel* SharedImage = nullptr;
ZTextureList* SceneTextures = nullptr;
ZMeshList* SceneMeshes = nullptr;
int LinkPulseLevel = 120;

namespace {

// Period of the resize timer: half a second.
constexpr unsigned kResizeTimerMs = 500;

template <typename T>
void Free(T*& object) {
  delete object;
  object = nullptr;
}

}  // namespace

std::unique_ptr<TMainWin> TMainWin::Create(QWidget* owner, const std::string& programFolder) {
  // OnCreate runs only after the constructor has finished, so it can use AnalyzerFrame and
  // Hardware.
  auto window = std::make_unique<TMainWin>(owner, programFolder);
  window->OnCreate();
  return window;
}

void TMainWin::StepStartSplash() {
  if (SplashIn != nullptr) SplashIn->Step();
}

TMainWin::TMainWin(QWidget* owner, const std::string& programFolder) : QWidget(owner) {
  // MainWin is set first so that code reached during construction can find the window.
  MainWin = this;
  CreateComponents();
  AppDir = programFolder;
  LogList = new LogLines;
  LogListBox = llb;
  ResizeTimer = new platform::Timer(kResizeTimerMs, false, [this] { OnResizeTimer(); });
  DisplayForm = nullptr;
  DeviceOk = false;
  setWindowTitle("ORVEX IV");
  DeviceLock = new platform::CriticalSection;
  MinMaxSetting = 8;
  SplashOut = new TSplashOut(nullptr, AppDir);
  StepStartSplash();
  StepStartSplash();  // the eight panels are double-buffered and without captions
  MainActionPanel = ActionPanel.Panel;
  MainFramePanel = FramePanel.Panel;
  WriteLog("Panels erzeugt...", true);

  // Ini has to exist before the form bounds are read and the panels are laid out.
  Ini = new IniService(AppDir);
  Ini->ReadFormBounds(*this);
  LayoutPanels();
  StepStartSplash();
  // The display form and DirectX come before everything that uses XBase->Device, such as the test
  // mesh and the scene lists below.
  CreateDisplayForm();
  StartDirectX();
  StepStartSplash();

  SettingsWin = std::make_unique<TSettingsWin>(nullptr, Ini);
  SettingsWin->setParent(this);
  SettingsWin->hide();
  SettingsWin->OnGridChange = [this](int color, int alpha, int size) { OnSettingsGridChange(color, alpha, size); };
  SettingsWin->OnDisplayChange = [this](int textColor, bool units, int background) {
    OnSettingsDisplayChange(textColor, units, background);
  };
  SettingsWin->OnSkinChange = [this] { OnSettingsSkinChange(); };
  StartLinkPolling();

  Hardware = new IOControl(0);
  Hardware->ReferenceCorrection = Ini->GetXo400Offset();
  Tuning = new IOSettings;
  Tuning->SetDefaults();
  StepStartSplash();
  Displays = new DisplayList;
  WriteLog("vor Frames...", true);

  CreateServiceFrames();
  // DisplayForm becomes the list view's parent and deletes it along with itself in the destructor.
  MainListView->setParent(DisplayForm);
  CreateMenuFrames();
  // The shared control frames come after the menus, so the host handed to SetHost below can
  // include them only from here on.
  CreateSharedControlFrames();

  Lang = new LanguageSkinTool;
  // A pending link-up info is shown only once Lang exists.
  if (linkUpInfoPending_) ShowLinkUpInfo();
  StepStartSplash();
  WriteLog("nach Frames...", true);

  RangeDefs = new RangeDefList;
  RangeDefs->CreateDefaultList();
  RangeDefs->SortList();
  SharedPanel = new QFrame(this);
  SharedPanel->setObjectName("SharedPanel");
  SharedPanel->hide();
  SharedPanel->setEnabled(false);
  SharedImage = new QLabel(this);
  SharedImage->setObjectName("SharedImage");
  SharedImage->hide();
  SharedImage->setEnabled(false);
  // The Analyzer views' host is completed now that the shared panel, the shared image and the lent
  // frames exist.
  AnalyzerFrame->SetHost(AnalyzerHost{this, SharedPanel, SharedImage, [] { ResizeTimer->SetEnabled(true); },
                                      LentControlFrames.get(), TestSoundFrame, IntensitySettingsFrame});
  StepStartSplash();

  WriteLog("vor Test...", true);
  StepStartSplash();
  TestTextures = std::make_unique<ZTextureList>(XBase->Device.get());
  TestMesh = std::make_unique<ZMesh>(XBase->Device.get());
  WriteLog("vor TestMesh->Open...", true);
  // AppDir is joined directly to the path, so it has to end with a separator.
  TestMesh->LoadFromFile(AppDir + "meshes/Text001.X", TestTextures.get());
  StepStartSplash();
  WriteLog("nach Test...", true);

  InitHardware();
  WriteLog("nach InitHardware...", true);
  StepStartSplash();
  UpdateFromIni();
  WriteLog("nach UpdateFromIni...", true);
  InitSkin();
  WriteLog("nach InitSkin...", true);
  // A link-up inside the construction has just shown its text for its
  // time; that text stays.
  if (!InfoPanelTimer->Enabled()) ClearInfo();
  WriteLog("nach ClearInfo...", true);

  SceneTextures = new ZTextureList(XBase->Device.get());
  SceneMeshes = new ZMeshList(XBase->Device.get());
  // The loop's idle passes render through OnIdleRender; the destructor removes this hook before
  // anything else.
  platform::MessageLoop::SetIdleHandler([this](bool& done) { OnIdleRender(done); });
  // Wheel notches from anywhere in the application reach OnAppEventMessage.
  wheelFilter_ = std::make_unique<platform::ApplicationWheelFilter>([this](int delta) { OnAppEventMessage(delta); });
  StepStartSplash();
  // AkkuTimer is started last, after every object above has been built.
  AkkuTimer->SetEnabled(true);
}

// The service test screen in the frame panel and its four panels in the
// user panel, all hidden: only the screen's hidden key shows the screen.
void TMainWin::CreateServiceFrames() {
  QWidget* panels = UserPanel.Panel;
  DDSUserFrame = new TDDSUserFrame(panels);
  DDSUserFrame->hide();
  StepStartSplash();
  FilterUserFrame = new TFilterUserFrame(panels);
  FilterUserFrame->hide();
  StepStartSplash();
  SweepAFrame = new TSweepAFrame(panels);
  SweepAFrame->hide();
  StepStartSplash();
  AudioTestFrame = new TAudioTestFrame(panels);
  AudioTestFrame->hide();
  StepStartSplash();
  TestFrame = new TTestFrame(FramePanel.Panel);
  TestFrame->hide();
  StepStartSplash();
  TestFrame->DisplayHost = DisplayForm;
  TestFrame->DDSPanel = DDSUserFrame;
  TestFrame->FilterPanel = FilterUserFrame;
  TestFrame->SweepAPanel = SweepAFrame;
  TestFrame->AudioPanel = AudioTestFrame;
  TestFrame->LogListBox = llb;
  StepStartSplash();
  // The shortcut has application-wide context, so Ctrl+Shift+T works from any window of the
  // program.
  auto* key = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T), this);
  key->setContext(Qt::ApplicationShortcut);
  connect(key, &QShortcut::activated, this, [this] { ShowTestFrame(); });
}

void TMainWin::FreeServiceFrames() {
  // TestFrame goes first, ahead of the four panels it points to.
  Free(TestFrame);
  Free(SweepAFrame);
  Free(DDSUserFrame);
  Free(FilterUserFrame);
  Free(AudioTestFrame);
}

// The frames that the measuring views borrow: kept here without a parent
// (and so hidden) until a view re-parents one into itself.
void TMainWin::CreateSharedControlFrames() {
  // These frames have no parent, so Qt never deletes them; the destructor frees each one by hand.
  FreqControlFrame = new TFreqControlFrame;
  StepStartSplash();
  UpDownFrame = new TUpDownFrame;
  StepStartSplash();
  VolumeFrame = new TVolumeFrame;
  StepStartSplash();
  TestSoundFrame = new TTestSoundFrame;
  StepStartSplash();
  IntensitySettingsFrame = new TIntensitySettingsFrame;
  StepStartSplash();
  // Only three of the five go into LentControlFrames; the test-sound and intensity frames reach
  // the Analyzer views through SetHost.
  LentControlFrames = std::make_unique<SharedControlFrames>(FreqControlFrame, UpDownFrame, VolumeFrame);
}

void TMainWin::CreateMenuFrames() {
  QWidget* host = UserPanel.Panel;
  QWidget* frames = FramePanel.Panel;

  AnalyzerFrame = new TAnalyzerFrame(frames);
  // Video, Project and Help get no HostPanel, so PlaceInHost returns at once for them.
  AnalyzerFrame->HostPanel = host;
  AnalyzerFrame->UAnalyzerFrame->OnInfo = [this](const std::string& text, int ms) { ShowInfo(text, ms); };
  AnalyzerFrame->UAnalyzerFrame->OnInfoClear = [this] { ClearInfo(); };
  StepStartSplash();
  AutoFrame = new TAutoFrame(frames);
  AutoFrame->HostPanel = host;
  AutoFrame->MainListView = MainListView;
  AutoFrame->ScrollBox = ScrollBox;
  StepStartSplash();
  LocateFrame = new TLocateFrame(frames);
  LocateFrame->HostPanel = host;
  // The global SonarFrame aliases the Locate menu's sonar screen and is nulled together with the
  // menus.
  SonarFrame = LocateFrame->USonarFrame;
  StepStartSplash();
  VlfFrame = new TVlfFrame(frames);
  VlfFrame->HostPanel = host;
  StepStartSplash();
  VideoFrame = new TVideoFrame(frames);
  StepStartSplash();
  FingerFrame = new TFingerFrame(frames);
  FingerFrame->HostPanel = host;
  StepStartSplash();
  ProjectFrame = new TProjectFrame(frames);
  StepStartSplash();
  SettingFrame = new TSettingFrame(frames);
  SettingFrame->HostPanel = host;
  SettingFrame->SettingsWin = SettingsWin.get();
  StepStartSplash();
  HelpFrame = new THelpFrame(frames);
  StepStartSplash();

  // Every menu fills the frame panel and only the Analyzer starts visible; OnResize places each
  // menu's screens in the host at once.
  for (TMenuFrame* menu : MenuFrames()) {
    menu->setGeometry(FramePanel.Panel->rect());
    menu->setVisible(menu == AnalyzerFrame);
    menu->OnResize();
  }
}

std::array<TMenuFrame*, 9> TMainWin::MenuFrames() const {
  // This is the construction order; FreeMenuFrames deletes the menus in reverse.
  return {AnalyzerFrame, AutoFrame, LocateFrame, VlfFrame, VideoFrame, FingerFrame, ProjectFrame, SettingFrame, HelpFrame};
}

void TMainWin::OnCreate() {
  std::uint16_t word = 0;
  // If there is no instrument, it is absent or the first word read fails, link polling is
  // restarted and no menu frame is shown.
  if (Hardware == nullptr || !Hardware->IsPresent() || !Hardware->ReadWord(&word)) {
    StartLinkPolling();
    return;
  }
  // When self-test at link-up or a diagnostic mode is built in, the Analyzer menu is not shown
  // here.
  if (!BuildSelfTestAtLink && DiagnosticMode == 0) AnalyzerFrame->ShowFrame();
}

void TMainWin::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  OnShow();
}

void TMainWin::OnShow() {
  // Runs on every show, but the splash is freed only once, because SplashIn is null afterwards.
  if (SplashIn == nullptr) return;
  SplashIn->close();
  platform::ProcessMessages();
  Free(SplashIn);
}

void TMainWin::closeEvent(QCloseEvent* event) {
  // A service run on the main thread lets messages run: the window closes
  // once it has ended, not under it.
  if (InstrumentSequence::Busy()) {
    event->ignore();
    // The close is refused; closeDeferred_ lets only one retry be queued, however many close
    // requests arrive.
    if (!closeDeferred_) {
      closeDeferred_ = true;
      // QPointer lets the retry skip a window that is already gone, and RunOnMainThread brings the
      // close back onto the main thread.
      InstrumentSequence::WhenIdle([window = QPointer<TMainWin>(this)] {
        platform::RunOnMainThread([window] {
          if (window) window->close();
        });
      });
    }
    return;
  }
  // closing_ limits closeEvent to one OnClose call, but the destructor calls OnClose again.
  if (!closing_) {
    closing_ = true;
    OnClose();
  }
  event->accept();
  // Closing the main window ends the program, whatever else is shown.
  platform::MessageLoop::Quit(0);
}

void TMainWin::OnClose() {
  // Only the five menus with measuring screens are hidden; the other four are left as they are.
  const std::array<TMenuFrame*, 5> measuringMenus{AnalyzerFrame, AutoFrame, LocateFrame, VlfFrame, FingerFrame};
  for (TMenuFrame* menu : measuringMenus) {
    if (menu != nullptr) menu->HideFrame();
  }
  if (TestFrame != nullptr) TestFrame->StopAll();
}

void TMainWin::FreeMenuFrames() {
  auto menus = MenuFrames();
  // Deletion runs in reverse, HelpFrame first and AnalyzerFrame last.
  for (auto it = menus.rbegin(); it != menus.rend(); ++it) delete *it;
  AnalyzerFrame = nullptr;
  AutoFrame = nullptr;
  LocateFrame = nullptr;
  VlfFrame = nullptr;
  VideoFrame = nullptr;
  FingerFrame = nullptr;
  ProjectFrame = nullptr;
  SettingFrame = nullptr;
  HelpFrame = nullptr;
  SonarFrame = nullptr;
}

TMainWin::~TMainWin() {
  // Nothing may tick or draw while the objects go.
  platform::MessageLoop::SetIdleHandler(nullptr);
  wheelFilter_.reset();
  // Each timer is stopped before any object its callback can reach is freed.
  for (auto* timer : {PollingTimer.get(), NoLinkUpTimer.get(), InfoPanelTimer.get(), AkkuTimer.get(), ResizeTimer}) {
    if (timer != nullptr) timer->SetEnabled(false);
  }
  // The measuring views leave first, as closing makes them (a window freed
  // without closing included): their workers stop and they give back what
  // they borrowed (the lent frames, the band panel) before any of it goes.
  OnClose();
  // A worker whose stop timed out may still be inside an instrument call:
  // the instrument is left alone, and Hardware and DeviceLock stay for the
  // worker until the process ends.
  const bool workerLeft = WorkersUsingInstrument() != 0;
  if (workerLeft) WriteLog("Programmende: ein Thread arbeitet noch, Hardware bleibt bestehen", true);

  Free(SharedPanel);
  Free(SharedImage);
  Free(SceneMeshes);
  Free(SceneTextures);
  Free(Tuning);
  Free(RangeDefs);
  FreeDiagnosticImages();
  // The serial line is switched off only when no worker can still be inside an instrument call.
  if (Hardware != nullptr && !workerLeft) Hardware->SetSerialLine(false);
  Free(Lang);
  TestMesh.reset();
  TestTextures.reset();
  if (Displays != nullptr) Displays->Clear();

  if (Ini != nullptr) {
    try {
      // Bounds are saved before the frames go; a failed write is logged and not thrown out of the
      // destructor.
      Ini->WriteFormBounds(*this);
    } catch (const std::exception& error) {
      WriteLogPair("WriteFormBounds fehlgeschlagen", error.what(), true);
    }
  }

  Free(UpDownFrame);
  Free(FreqControlFrame);
  FreeMenuFrames();
  FreeServiceFrames();
  Free(VolumeFrame);
  Free(TestSoundFrame);
  Free(IntensitySettingsFrame);
  LentControlFrames.reset();
  Free(Displays);
  if (!workerLeft) Free(Hardware);
  Free(Ini);
  Free(XBase);
  Free(DisplayForm);  // with the list view and scroll box it carries
  // The view, list view and scroll box went with DisplayForm, so only their pointers are cleared.
  DisplayView = nullptr;
  MainListView = nullptr;
  ScrollBox = nullptr;
  SettingsWin.reset();
  // DeviceLock stays alongside Hardware for a worker that has not stopped.
  if (!workerLeft) Free(DeviceLock);
  Free(ResizeTimer);
  Free(SplashOut);
  Free(LogList);
  LogListBox = nullptr;
  MainActionPanel = nullptr;
  MainFramePanel = nullptr;
  // MainWin is cleared last, after everything that can read it.
  MainWin = nullptr;
}
