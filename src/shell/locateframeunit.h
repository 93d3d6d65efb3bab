#pragma once

#include "src/shell/menu_frame.h"
#include "src/shell/pending_screens.h"

// The Locate menu: the sonar probe, analog and digital field strength.
class TLocateFrame : public TMenuFrame {
 public:
  explicit TLocateFrame(QWidget* owner);

  void ShowFrame() override;
  void HideFrame() override;

  TUSonarFrame* USonarFrame;
  TFieldLocateFrame* FieldLocateFrame;
  TUDigFieldLocateFrame* UDigFieldLocateFrame;

 protected:
  void OnButton(int k) override;
};
