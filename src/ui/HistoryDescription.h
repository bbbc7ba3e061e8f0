#pragma once
#include <QString>
#include <cstddef>
#include <deque>

#include "engine/HistSampleU.h"

// What the history graph shows now, for a screen reader: for each curve shown, the
// latest free per cent and the lowest and highest over the graph's span. Only the
// newest `readings` samples count; the columns before the first refresh are not
// readings, though they are drawn at 0 %.
QString HistoryDescription(const std::deque<THistSample>& samples, std::size_t readings, bool showPhys,
                           bool showPage);
