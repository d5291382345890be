// What the address-file windows share: the user the core routines talk to, and the busy state.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QFont>
#include <QPointer>
#include <QString>
#include <functional>
#include <string>

#include "core/addressbook/file_user.h"
#include "core/setup/run_context.h"

class QWidget;

namespace roviva::gui {

// Shows the core's messages through the message service and keeps the windows alive during a run;
// the count reaches the window whenever pending events run, so the caller shows the final one.
class WindowFileUser : public addressbook::FileUser {
 public:
  explicit WindowFileUser(std::function<void(std::size_t)> counted = {});
  void Tell(text::TextView message, addressbook::NoticeIcon icon) override;
  void Pause() override;
  void Counted(std::size_t people) override;

 private:
  std::function<void(std::size_t)> counted_;
  std::size_t people_ = 0;
  std::size_t shown_ = 0;
  QElapsedTimer sinceEvents_;
};

// Disables a window and shows the hourglass pointer for as long as it lives.
class BusyWindow {
 public:
  explicit BusyWindow(QWidget* window);
  ~BusyWindow();
  BusyWindow(const BusyWindow&) = delete;
  BusyWindow& operator=(const BusyWindow&) = delete;

 private:
  QPointer<QWidget> window_;
};

// A window that stays open while a run it started reads or writes files.
class RunningDialog : public QDialog {
  Q_OBJECT

 public:
  using QDialog::QDialog;
  // Hides the window unless a run is in progress.
  void reject() override;

 protected:
  // Marks the window as running for as long as it lives.
  class Run {
   public:
    explicit Run(RunningDialog* d) : d_(d) { d_->running_ = true; }
    ~Run() { d_->running_ = false; }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

   private:
    RunningDialog* d_;
  };
  bool running() const { return running_; }
  void closeEvent(QCloseEvent* event) override;

 private:
  bool running_ = false;
};

// Returns a path as the core's file routines take it (the local file-name encoding).
std::string LocalPath(const QString& path);

// Returns the path of the work file in the current folder.
std::string WorkFilePath(const setup::RunContext& context);

// Puts a window in the middle of the screen it is on.
void CentreOnScreen(QWidget* window);

// Returns a Japanese font whose full-width characters are exactly two half-width ones wide, so that
// columns padded by bytes line up; the pixel size is even for the same reason.
QFont FixedPitchJapaneseFont(int pixelSize);

// Sets a font size that a layout file cannot hold (9.75 points).
void SetPointSize(QWidget* widget, double points);

}  // namespace roviva::gui
