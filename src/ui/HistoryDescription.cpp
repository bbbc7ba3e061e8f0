/*
 * Turns the newest part of the sample queue into one sentence. HistoryDescription settles how many
 * samples count and where they start, and Curve scans that range once for each percentage field
 * shown.
 */
#include "ui/HistoryDescription.h"

#include <QStringList>
#include <algorithm>
#include <cstdint>

namespace {

// Needs at least one sample, since it reads back(); the caller returns early when none count.
QString Curve(const char* what, const std::deque<THistSample>& samples, std::size_t first,
              std::int32_t THistSample::*field) {
  std::int32_t low = samples.back().*field;
  std::int32_t high = low;
  for (std::size_t i = first; i < samples.size(); ++i) {
    low = std::min(low, samples[i].*field);
    high = std::max(high, samples[i].*field);
  }
  return QStringLiteral("%1 %2% now, lowest %3%, highest %4%")
      .arg(QLatin1String(what))
      .arg(samples.back().*field)
      .arg(low)
      .arg(high);
}

}  // namespace

QString HistoryDescription(const std::deque<THistSample>& samples, std::size_t readings, bool showPhys,
                           bool showPage) {
  // The reading count may exceed the samples held. With 5 samples and 3 readings, first is 2 and
  // samples 2 to 4 are scanned.
  const std::size_t counted = std::min(readings, samples.size());
  if (counted == 0) return QStringLiteral("No readings yet");
  if (!showPhys && !showPage) return QStringLiteral("No curve shown");
  const std::size_t first = samples.size() - counted;
  QStringList parts;
  if (showPhys) parts << Curve("Free RAM", samples, first, &THistSample::FreePhysPct);
  if (showPage) parts << Curve("free swap", samples, first, &THistSample::FreePagePct);
  return parts.join(QStringLiteral("; ")) +
         (counted == 1 ? QStringLiteral(" (1 reading)") : QStringLiteral(" (last %1 readings)").arg(counted));
}
