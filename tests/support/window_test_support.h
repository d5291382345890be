// What the address-file window tests share: a fresh current folder for the work file, recorded
// messages and a file dialog that answers at once.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "core/addressbook/work_file.h"
#include "core/setup/run_context.h"
#include "gui/platform/file_dialog.h"
#include "gui/platform/message_service.h"
#include "tests/support/recording_messages.h"

namespace roviva::testing {

// Returns the context the front end would make for the program at executable (a path in the test's
// folders) with the --settings file settings (empty: none).
inline setup::RunContext ContextAt(const QString& executable, const QString& settings = {}) {
  return setup::MakeRunContext(QFile::encodeName(executable).toStdString(), QFile::encodeName(settings).toStdString(),
                               setup::HomeFoldersFromEnvironment());
}

// Makes a temporary folder current and records what the windows ask and tell, until it goes.
class WindowTestFolder {
 public:
  WindowTestFolder() : old_(QDir::currentPath()) {
    QDir::setCurrent(dir_.path());
    gui::SetMessageService(&messages);
  }
  ~WindowTestFolder() {
    gui::SetMessageService(nullptr);
    gui::SetFileChooser({});
    QDir::setCurrent(old_);
  }
  WindowTestFolder(const WindowTestFolder&) = delete;
  WindowTestFolder& operator=(const WindowTestFolder&) = delete;

  QString Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
  // Writes a file of the folder and returns its path.
  QString Write(const char* name, const QByteArray& bytes) const {
    QFile f(Path(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write %s", name);
    f.write(bytes);
    return f.fileName();
  }
  QByteArray WorkFileBytes() const {
    QFile f(QString::fromLatin1(addressbook::kWorkFileName));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Makes the file dialog answer with path (empty: cancel), keeping what it was asked.
  void ChooseNext(const QString& path) {
    gui::SetFileChooser([this, path](const gui::FileDialogRequest& r) {
      requests << r;
      return path;
    });
  }

  gui::RecordingMessages messages;
  QList<gui::FileDialogRequest> requests;

 private:
  QTemporaryDir dir_;
  QString old_;
};

// Acts on the modal window once it is up: the menu shows its windows with exec(), and a window may
// let events run while it is being made, before its modal loop starts.
inline void WhenModalShown(QObject* context, std::function<void(QDialog*)> act) {
  auto* timer = new QTimer(context);
  QObject::connect(timer, &QTimer::timeout, context, [timer, act] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d || !d->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(d);
  });
  timer->start(0);
}

}  // namespace roviva::testing
