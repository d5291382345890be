// Starting a program and waiting for it.
#include <QEventLoop>
#include <QProcess>

#include "gui/platform/run_and_wait.h"

#include "core/error/errors.h"

namespace roviva::gui {

error::Result<void> RunAndWait(const std::string& program, const std::vector<std::string>& arguments,
                               int /*windowStyle*/, std::string* output) {
  // An argument list and no shell: a postal code read from a file can never become a command.
  QStringList args;
  for (const std::string& a : arguments) args << QString::fromStdString(a);
  QProcess process;
  process.setProgram(QString::fromStdString(program));
  process.setArguments(args);
  process.setProcessChannelMode(output ? QProcess::ForwardedErrorChannel : QProcess::ForwardedChannels);
  QEventLoop loop;
  constexpr qint64 kMostOutput = 1 << 20;
  const auto take = [&] {
    const QByteArray bytes = process.readAllStandardOutput();
    const qint64 room = kMostOutput - static_cast<qint64>(output->size());
    if (room > 0) output->append(bytes.constData(), static_cast<std::size_t>(std::min<qint64>(room, bytes.size())));
  };
  if (output) {
    output->clear();
    // Read as it comes, so that a talkative program never blocks on a full pipe.
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, take);
  }
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) loop.quit();
  });
  process.start();
  if (process.state() != QProcess::NotRunning) loop.exec();
  if (output) take();
  if (process.error() == QProcess::FailedToStart)
    return error::ProgramUnstartable(program, process.errorString().toStdString());
  return error::Ok();
}

}  // namespace roviva::gui
