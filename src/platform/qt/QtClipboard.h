#pragma once
#include "platform/Clipboard.h"

// The system clipboard through QClipboard. As the selection's owner the program
// keeps offering the copied text to other programs while it runs.
class QtClipboard : public IClipboard {
 public:
  void SetText(const std::string& text) override;
  void Clear() override;
};
