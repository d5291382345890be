// Starting a program and waiting for it.
#include <QEventLoop>
#include <QProcess>

#include "gui/platform/shell_and_wait.h"

namespace roviva::app {

bool ShellAndWait(const std::string& program, const std::vector<std::string>& arguments, int /*windowStyle*/,
                  std::string* error) {
  // An argument list and no shell: a postal code read from a file can never become a command.
  QStringList args;
  for (const std::string& a : arguments) args << QString::fromStdString(a);
  QProcess process;
  process.setProgram(QString::fromStdString(program));
  process.setArguments(args);
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) loop.quit();
  });
  process.start();
  if (process.state() != QProcess::NotRunning) loop.exec();
  if (process.error() == QProcess::FailedToStart) {
    if (error) *error = process.errorString().toStdString();
    return false;
  }
  return true;
}

}  // namespace roviva::app
