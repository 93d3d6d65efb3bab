#pragma once

#include "src/search/fieldlocateframeunit.h"
#include "src/search/udigfieldlocateframeunit.h"
#include "src/search/usonarframeunit.h"
#include "src/shell/menu_frame.h"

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
