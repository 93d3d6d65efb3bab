#include "src/shell/orvex_iv_unit.h"

#include "src/shell/app_dir.h"
#include "src/shell/iniservice.h"
#include "src/shell/log.h"
#include "src/shell/settings_rangedefs.h"

TMainWin* MainWin = nullptr;

TMainWin::TMainWin(QWidget* owner) : QWidget(owner) {
  MainWin = this;
  AppDir = GetAppDir();
  LogList = new LogLines;
  setWindowTitle("ORVEX IV");
  WriteLog("Panels erzeugt...", true);

  Ini = new IniService(AppDir);
  Ini->ReadFormBounds(*this);

  RangeDefs = new RangeDefList;
  RangeDefs->CreateDefaultList();
  RangeDefs->SortList();
}

TMainWin::~TMainWin() {
  delete RangeDefs;
  RangeDefs = nullptr;
  if (Ini != nullptr) Ini->WriteFormBounds(*this);
  delete Ini;
  Ini = nullptr;
  delete LogList;
  LogList = nullptr;
  MainWin = nullptr;
}
