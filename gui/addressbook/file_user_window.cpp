#include "gui/addressbook/file_user_window.h"

#include "paint/qt_text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "core/addressbook/work_file.h"
#include "gui/platform/message_service.h"
#include "paint/fonts.h"

namespace roviva::gui {

namespace {
// Pending events run at most this often: often enough to repaint and take a click, rarely enough
// that a file of 100,000 lines is not slowed by it.
constexpr qint64 kEventsEveryMs = 20;
}  // namespace

WindowFileUser::WindowFileUser(std::function<void(std::size_t)> counted) : counted_(std::move(counted)) {}

void WindowFileUser::Tell(text::TextView message, addressbook::NoticeIcon icon) {
  MessageIcon shown = MessageIcon::None;
  if (icon == addressbook::NoticeIcon::Information) shown = MessageIcon::Information;
  if (icon == addressbook::NoticeIcon::Exclamation) shown = MessageIcon::Exclamation;
  gui::Messages().Show(paint::ToQString(message), shown);
}

void WindowFileUser::Pause() {
  // The first line shows the window disabled at once; later ones only now and then.
  if (sinceEvents_.isValid() && sinceEvents_.elapsed() < kEventsEveryMs) return;
  // The count is shown only when the screen can show it: a label set 100,000 times costs more than
  // the conversion.
  if (counted_ && people_ != shown_) counted_(shown_ = people_);
  QCoreApplication::processEvents();
  sinceEvents_.start();
}

void WindowFileUser::Counted(std::size_t people) {
  people_ = people;
  Pause();
}

BusyWindow::BusyWindow(QWidget* window) : window_(window) {
  window_->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyWindow::~BusyWindow() {
  QApplication::restoreOverrideCursor();
  if (window_) window_->setEnabled(true);
}

void RunningDialog::reject() {
  if (!running_) QDialog::reject();
}

void RunningDialog::closeEvent(QCloseEvent* event) {
  // The core is still reading: closing now would leave the run without its window.
  if (running_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

std::string LocalPath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

std::string WorkFilePath(const setup::RunContext& context) {
  // The one locator of the commands, made absolute so that messages name the whole path.
  return LocalPath(
      QDir::current().filePath(QFile::decodeName(QByteArray::fromStdString(setup::WorkFilePath(context, true)))));
}

void CentreOnScreen(QWidget* window) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->geometry();
  window->move(area.x() + (area.width() - window->width()) / 2, area.y() + (area.height() - window->height()) / 2);
}

QFont FixedPitchJapaneseFont(int pixelSize) {
  QFont f;
  // ＭＳ ゴシック's usual stand-in first; the proportional Noto face would break the columns.
  QStringList families{QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP")};
  const QString fallback = paint::JapaneseDefaultFamily("monospace");
  if (!fallback.isEmpty()) families << fallback;
  f.setFamilies(families);
  f.setStyleHint(QFont::Monospace);
  f.setPixelSize(pixelSize);
  return f;
}

void SetPointSize(QWidget* widget, double points) {
  QFont f = widget->font();
  f.setPointSizeF(points);
  widget->setFont(f);
}

}  // namespace roviva::gui
