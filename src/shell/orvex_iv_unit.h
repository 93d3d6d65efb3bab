#pragma once

#include <QWidget>

// The program's one main window. It owns every process-wide object: it
// builds them in a fixed order, logging each step, and frees them in its
// destructor.
class TMainWin : public QWidget {
 public:
  explicit TMainWin(QWidget* owner = nullptr);
  ~TMainWin() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OnShow();
};

extern TMainWin* MainWin;
