#include <stdexcept>

#include "engine/CorvaneU.h"

// Placeholder until the history graph lands.
void TCorvane::AttachHistory(IImage&) { throw std::logic_error("history not built yet"); }
void TCorvane::DrawHistory(bool) { throw std::logic_error("history not built yet"); }
void TCorvane::HistoryStep() { throw std::logic_error("history not built yet"); }
