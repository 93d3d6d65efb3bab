#pragma once

#include <QFrame>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <vector>

#include "src/service/selfcheck_sheet.h"

class QLabel;
class QLineEdit;
namespace platform {
class PanelButton;
}

// The hardware self-check page of the settings menu: a Start button that
// runs every module check into a result sheet over the display area, and
// behind the service pass word the EEPROM initialisation and the sonar
// probe's set-up. Everything runs on the main thread and calls the
// instrument directly: while the settings menu is shown no worker runs.
class TSelfCheckFrame : public QFrame {
 public:
  // Outcome of one run (RunSelfCheck's result is true for every outcome
  // but Failed).
  enum class RunResult { NotRun, Complete, Failed };

  explicit TSelfCheckFrame(QWidget* owner);
  ~TSelfCheckFrame() override;

  void Enter();
  void Leave();
  void UpdateSkin();
  void OnResize();

  void OnStartButMouseDown();
  void OnStartButMouseUp();
  void OnInitEEPromMouseDown();
  void OnPassEditChange();

  // The run: true when every step was carried out, false when an instrument
  // call failed (the run stops there). Without a sheet it does nothing.
  bool RunSelfCheck();
  // The sub-checks; each is false only when an instrument call failed.
  bool CheckIfFilter(int n);
  bool CheckVlfXo();
  bool CheckXo400Drift(double& offset);
  bool CheckSoundRam();

  void BuildResultSheet();
  void FreeResultSheet();
  void AddLabel(const QString& name, const QString& text, TColor color, int left, int top, int size);
  void SetLabel(const QString& name, const QString& text, TColor color);

  bool Running() const { return running_; }
  RunResult LastRun() const { return lastRun_; }
  SelfCheckSheet* Sheet() const { return sheet_; }

  // The main window's action and frame panels, disabled during a run.
  QWidget* MainActionPanel = nullptr;
  QWidget* MainFramePanel = nullptr;
  // Shows the sonar probe's set-up panel once the pass word was typed.
  std::function<void()> OnUnlock;
  // The pause between the curve stages and inside the drift check (tests
  // shorten it).
  unsigned StagePauseMs = 1000;

  QLabel* Image = nullptr;
  platform::PanelButton* Panel1 = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit3 = nullptr;
  platform::PanelButton* Panel2 = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Every row in its order, while the page shows the run; false when an
  // instrument call failed (the rows after it are left).
  bool CheckEverything();
  // The rows before the curve stages: firmware, chips, probe, currents and
  // temperatures; false when an instrument call failed.
  bool CheckModules();
  bool CheckChips();
  bool CheckProbe();
  bool CheckCurrents();
  // One mask test of a curve into a row.
  void ShowMaskResult(int row, bool passes);
  // Lets the message queue run for `ms` milliseconds.
  void Pause(unsigned ms);
  void SetRunning(bool running);
  // One drift sweep with the reference correction `correction`: the scaled
  // levels of every point into `levels`.
  bool SweepReference(double correction, std::vector<int>& levels);

  QPointer<SelfCheckSheet> sheet_;
  bool running_ = false;
  bool leaveAfterRun_ = false;
  bool unlocked_ = false;
  RunResult lastRun_ = RunResult::NotRun;
};
