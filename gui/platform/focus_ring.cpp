#include "gui/platform/focus_ring.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPainter>

namespace roviva::gui {
namespace {

constexpr int kWidth = 2;

bool WantsRing(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractItemView*>(w);
}

}  // namespace

FocusRing::FocusRing(QWidget* window) : QWidget(window), window_(window) {
  setObjectName(QStringLiteral("focusRing"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  hide();
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Follow(now); });
}

void FocusRing::Follow(QWidget* now) {
  if (target_) target_->removeEventFilter(this);
  // An editable list's line edit has the focus for the list.
  if (now && !WantsRing(now) && now->parentWidget() && qobject_cast<QComboBox*>(now->parentWidget()))
    now = now->parentWidget();
  const bool ours = now && now->window() == window_ && now != window_ && WantsRing(now);
  target_ = ours ? now : nullptr;
  if (!target_) {
    hide();
    return;
  }
  target_->installEventFilter(this);
  setParent(target_->parentWidget());
  Place();
  show();
  raise();
}

void FocusRing::Place() {
  if (!target_) return;
  setGeometry(target_->geometry().adjusted(-kWidth - 1, -kWidth - 1, kWidth + 1, kWidth + 1));
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
  if (watched == target_) {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
        Place();
        break;
      case QEvent::Hide:
        hide();
        break;
      case QEvent::Show:
        if (target_->hasFocus()) show();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QPen pen(kFocusRingColor, kWidth);
  pen.setJoinStyle(Qt::MiterJoin);
  p.setPen(pen);
  p.drawRect(QRectF(rect()).adjusted(kWidth / 2.0, kWidth / 2.0, -kWidth / 2.0, -kWidth / 2.0));
}

}  // namespace roviva::gui
