/*
 * Starts the running executable again as a child process, because Qt takes its scale factor from
 * the environment when the application starts, and collects the child's merged output and exit
 * code.
 */
#include "support/ScaledRun.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <cstdlib>

int RunThisProgramScaled(const std::string& filter, int factor, std::string& output) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(factor));
  env.insert(QStringLiteral("CORVANE_EXPECTED_RATIO"), QString::number(factor));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=") + QString::fromStdString(filter)});
  // The -1 means no time limit. The output is read before the result is judged, so a crashed
  // child's text still reaches the caller.
  const bool finished = child.waitForFinished(-1);
  output = child.readAll().toStdString();
  if (!finished || child.exitStatus() != QProcess::NormalExit) return -1;
  return child.exitCode();
}

double ExpectedDevicePixelRatio() {
  const char* ratio = std::getenv("CORVANE_EXPECTED_RATIO");
  return ratio == nullptr ? 1.0 : std::atof(ratio);
}
