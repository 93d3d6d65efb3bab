#include "src/shell/orvex_iv_unit.h"

#include "platform/core/main_thread.h"
#include "src/shell/app_dir.h"
#include "src/shell/iniservice.h"
#include "src/shell/log.h"
#include "src/shell/settings_rangedefs.h"
#include "src/shell/splashinunit.h"
#include "src/shell/splashoutunit.h"

TMainWin* MainWin = nullptr;

namespace {

void StepStartSplash() {
  if (SplashIn != nullptr) SplashIn->Step();
}

}  // namespace

TMainWin::TMainWin(QWidget* owner) : QWidget(owner) {
  MainWin = this;
  AppDir = GetAppDir();
  LogList = new LogLines;
  setWindowTitle("ORVEX IV");

  SplashOut = new TSplashOut();
  StepStartSplash();
  WriteLog("Panels erzeugt...", true);

  Ini = new IniService(AppDir);
  Ini->ReadFormBounds(*this);
  StepStartSplash();

  RangeDefs = new RangeDefList;
  RangeDefs->CreateDefaultList();
  RangeDefs->SortList();
}

TMainWin::~TMainWin() {
  delete RangeDefs;
  RangeDefs = nullptr;
  if (Ini != nullptr) {
    try {
      Ini->WriteFormBounds(*this);
    } catch (const std::exception& error) {
      WriteLog(error.what(), true);
    }
  }
  delete Ini;
  Ini = nullptr;
  delete SplashOut;
  SplashOut = nullptr;
  delete LogList;
  LogList = nullptr;
  MainWin = nullptr;
}

void TMainWin::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  OnShow();
}

void TMainWin::OnShow() {
  if (SplashIn == nullptr) return;
  SplashIn->close();
  platform::ProcessMessages();
  delete SplashIn;
  SplashIn = nullptr;
}
