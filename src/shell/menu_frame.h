#pragma once

#include <QFrame>

#include <memory>
#include <vector>

class QLabel;

namespace platform {
class ImageButton;
}

// A menu frame: the side bar of one main button, with the skin's header
// picture and a column of frame buttons, shown in the main window's frame
// panel. It owns the measuring frames of its group, creates them hidden and
// places them in its host panel; the derived menus give the click rules.
class TMenuFrame : public QFrame {
 public:
  // `skinGroup` 1 (Analyzer) to 9 (Help) names the menu's pictures and texts.
  TMenuFrame(QWidget* owner, const char* name, int skinGroup, int buttonCount);
  ~TMenuFrame() override;

  virtual void ShowFrame() { show(); }
  virtual void HideFrame() { hide(); }
  void UpdateSkin();
  void ClearFrameButtonsHighlight();
  void OnFrameButClick(platform::ImageButton& sender);
  virtual void OnResize(QObject* sender = nullptr);

  // The display form's mouse events (1024 x 768 space) and wheel notches;
  // each menu passes them to the frames that take them.
  virtual void OnRenderWinMouseDown(int, int, int, int) {}
  virtual void OnRenderWinMouseUp(int, int, int, int) {}
  virtual void OnRenderWinMouseMove(int, int, int) {}
  virtual void OnWheel(int) {}

  int SkinGroup() const { return group_; }
  int ButtonCount() const { return static_cast<int>(buttons_.size()); }
  // Button k, 1 to ButtonCount().
  platform::ImageButton* Button(int k) const;

  // The panel the measuring frames are shown in; set by the main window.
  QWidget* HostPanel = nullptr;
  QLabel* Image = nullptr;

 protected:
  // Runs the menu's rule for a click on button k (after the highlight).
  virtual void OnButton(int) {}
  void Highlight(int k);

  // Creates a measuring frame of the group, hidden, owned by this menu.
  template <typename Screen, typename... Arguments>
  Screen* CreateScreen(Arguments&&... arguments) {
    auto screen = std::make_unique<Screen>(this, std::forward<Arguments>(arguments)...);
    Screen* created = screen.get();
    created->hide();
    screens_.push_back(std::move(screen));
    return created;
  }
  // Places a measuring frame in the host panel, keeping it shown or hidden.
  void PlaceInHost(QWidget& screen) const;

  void resizeEvent(QResizeEvent* event) override;

 private:
  int group_;
  std::vector<platform::ImageButton*> buttons_;
  std::vector<std::unique_ptr<QWidget>> screens_;
};
