// A ring drawn around the control that has the focus, since the style's own focus mark is hard to
// see on the teal background of the program's windows.
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace roviva::gui {

// The ring's colour: dark blue on teal.
inline const QColor kFocusRingColor(0x00, 0x00, 0x80);

// Follows the focus within one window: around a button, a list or a check box that takes it, hidden
// for the other controls (a text box shows its caret).
class FocusRing : public QWidget {
  Q_OBJECT

 public:
  // Watches the window; the ring lives and dies with it.
  explicit FocusRing(QWidget* window);

  // Returns the control the ring stands around, or null when it is hidden.
  QWidget* target() const { return target_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Follow(QWidget* now);
  void Place();

  QWidget* window_;
  QPointer<QWidget> target_;
};

}  // namespace roviva::gui
