#pragma once

#include <QImage>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "src/display/display_text.h"  // DisplayForm
#include "src/services/app_dir.h"
#include "src/skin/language_skin_tool.h"
#include "src/shell/settings.h"
#include "src/spectrum/uanalyzerframeunit_controls.h"

class QFrame;
class QLabel;
class QListWidget;
class QScrollArea;
class QTreeWidget;
class DiagnosticModes;
class TAnalyzerFrame;
class TAudioTestFrame;
class TAutoFrame;
class TDDSUserFrame;
class TFilterUserFrame;
class TSweepAFrame;
class TTestFrame;
class TFingerFrame;
class THelpFrame;
class TLocateFrame;
class TProjectFrame;
class TSettingFrame;
class TUSonarFrame;
class TVideoFrame;
class TVlfFrame;
class TMenuFrame;
class ZMesh;
class ZMeshList;
class ZTextureList;

namespace platform {
class ApplicationWheelFilter;
class ImageButton;
class Timer;
namespace gfx {
class View;
}
}  // namespace platform

// A panel of the main window with its stretched skin picture.
struct SkinPanel {
  QFrame* Panel = nullptr;
  QLabel* Image = nullptr;
};

// The program's one main window. It owns every process-wide object: it
// builds them in a fixed order, logging each step and advancing the start
// splash, links up with the instrument, draws every frame in the idle
// pass, and frees everything in another fixed order. Main thread only.
class TMainWin : public QWidget {
 public:
  // The application's form factory: constructs the window, then runs its
  // create handler, as the form world does.
  static std::unique_ptr<TMainWin> Create(QWidget* owner = nullptr, const std::string& programFolder = GetAppDir());

  // `programFolder` ends with "/"; it becomes AppDir.
  explicit TMainWin(QWidget* owner = nullptr, const std::string& programFolder = GetAppDir());
  ~TMainWin() override;

  // Start-up, link-up, rendering and the end.
  void OnCreate();
  void OnShow();
  void OnClose();
  void OnIdleRender(bool& done);
  // The idle pass without its pause: one frame drawn and presented; false
  // when none was (no drawing base, the window closing, the link lost).
  bool RenderPass();
  void StartLinkPolling();
  void OnPollingTimer();
  void OnNoLinkUpTimer();
  void InitHardware();
  void LinkUp();
  void ShowLinkUpInfo();
  void RestartTestView();
  void ShutdownWithSplash();
  void StartDirectX();

  // Layout and the display form.
  void LayoutPanels();
  void CreateDisplayForm();
  void OnDisplayFormResize();
  void OnResizeTimer();
  void OnDisplayFormMouseDown(int button, int shift, int x, int y);
  void OnDisplayFormMouseUp(int button, int shift, int x, int y);
  void OnDisplayFormMouseMove(int shift, int x, int y);
  // One wheel notch of the application (delta +-120).
  void OnAppEventMessage(int wheelDelta);
  void OnAutoCenterWindowPanelClick();
  void OnVersionPanelImageMouseDown(int button);

  // Info line, battery gauge, skin, settings and the main buttons.
  void ShowInfo(const std::string& text, int milliseconds);
  void ClearInfo();
  void OnInfoPanelTimerClick();
  void OnAkkuTimer();
  void LayoutBatteryGauge();
  void DrawBatteryGauge(double level);
  static std::string VersionText();
  void InitSkin();
  void UpdateFromIni();
  void OnSettingsGridChange(int color, int alpha, int size);
  void OnSettingsDisplayChange(int textColor, bool units, int backgroundColor);
  void OnSettingsSkinChange();
  void HideModeFrames();
  void OnMainButClick(platform::ImageButton& sender);

  // The service test screen: shown in the frame panel by its hidden key
  // (Ctrl+Shift+T), hidden with the menus.
  void ShowTestFrame();
  // The production test and the diagnostic modes, reached only when the
  // program is built with them (ORVEX_SELF_TEST_AT_LINK, ORVEX_DIAGNOSTIC_MODE).
  bool RunSelfTest();
  void AddStatusRow(const std::string& status, const std::string& moduleName, const std::string& part,
                    const std::string& address, const std::string& current, const std::string& nominal,
                    const std::string& info);
  void RunDiagnostics();
  void FreeDiagnosticImages();

  // The nine menu frames in button order.
  std::array<TMenuFrame*, 9> MenuFrames() const;

  // Components of the window.
  SkinPanel ActionPanel, VersionPanel, TitlePanel, FramePanel, StatusPanel, UserPanel, LeftPanel;
  QFrame* DisplayPanel = nullptr;
  std::array<platform::ImageButton*, 9> MainBut{};
  QLabel* TestImage = nullptr;
  QLabel* AkkuLabel1 = nullptr;
  QLabel* AkkuLabel2 = nullptr;
  QLabel* AkkuImage1 = nullptr;
  QImage AkkuBitmap;
  QListWidget* llb = nullptr;
  QTreeWidget* StatusView = nullptr;
  QTreeWidget* MainListView = nullptr;
  QScrollArea* ScrollBox = nullptr;
  QLabel* InfoImage = nullptr;
  QLabel* InfoLabel = nullptr;
  // The display form (DisplayForm) as the view the drawing base presents on.
  platform::gfx::View* DisplayView = nullptr;
  std::unique_ptr<platform::Timer> PollingTimer, NoLinkUpTimer, InfoPanelTimer, AkkuTimer;

  // Owned objects.
  // The frequency, up/down and volume frames as the spectrum view borrows them.
  bool linkUpInfoPending_ = false;
  std::unique_ptr<SharedControlFrames> LentControlFrames;
  std::unique_ptr<TSettingsWin> SettingsWin;
  TAnalyzerFrame* AnalyzerFrame = nullptr;
  TAutoFrame* AutoFrame = nullptr;
  TLocateFrame* LocateFrame = nullptr;
  TVlfFrame* VlfFrame = nullptr;
  TVideoFrame* VideoFrame = nullptr;
  TFingerFrame* FingerFrame = nullptr;
  TProjectFrame* ProjectFrame = nullptr;
  TSettingFrame* SettingFrame = nullptr;
  THelpFrame* HelpFrame = nullptr;
  std::unique_ptr<ZTextureList> TestTextures;
  std::unique_ptr<ZMesh> TestMesh;
  // The service test screen and its four panels.
  TDDSUserFrame* DDSUserFrame = nullptr;
  TFilterUserFrame* FilterUserFrame = nullptr;
  TSweepAFrame* SweepAFrame = nullptr;
  TAudioTestFrame* AudioTestFrame = nullptr;
  TTestFrame* TestFrame = nullptr;
  // Set when the link-up's module self-test ran (only in a build with it).
  bool SelfTestFailed = false;
  std::shared_ptr<DiagnosticModes> Diagnostics;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateComponents();
  SkinPanel CreateSkinPanel(const char* name);
  void CreateSharedControlFrames();
  void CreateServiceFrames();
  void FreeServiceFrames();
  void CreateMenuFrames();
  void FreeMenuFrames();
  void ForwardMouse(int x, int y, const std::function<void(TMenuFrame&, int, int)>& call);
  void StepStartSplash();

  std::unique_ptr<platform::ApplicationWheelFilter> wheelFilter_;
  bool closing_ = false;
  bool closeDeferred_ = false;
};

// The main window while it exists.
extern TMainWin* MainWin;
// The one-shot resize timer that every view's Enter enables.
extern platform::Timer* ResizeTimer;
// The main window's action and frame panels, for the self-check page.
extern QWidget* MainActionPanel;
extern QWidget* MainFramePanel;
// The main window's hidden list box, through which the test frame shows the log.
extern QListWidget* LogListBox;
// The locate menu's sonar view.
extern TUSonarFrame* SonarFrame;
// A hidden, disabled panel and picture that the measuring views borrow.
extern QFrame* SharedPanel;
extern QLabel* SharedImage;
// The scene's textures and meshes.
extern ZTextureList* SceneTextures;
extern ZMeshList* SceneMeshes;
// Level of the scene light's pulse while no link exists (120 to 250).
extern int LinkPulseLevel;
// The program's version number: VersionText shows it as "V 0.939".
inline constexpr int ProgramVersion = 939;
