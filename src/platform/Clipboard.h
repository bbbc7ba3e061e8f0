#pragma once
#include <stdexcept>
#include <string>

// The failure of a clipboard that another program holds, or that cannot be reached.
class EClipboardError : public std::runtime_error {
 public:
  EClipboardError() : std::runtime_error("Cannot open clipboard") {}
};

// The system clipboard as the window uses it: plain text in, or emptied. A clipboard
// that cannot be opened raises EClipboardError and keeps what it held.
class IClipboard {
 public:
  virtual ~IClipboard() = default;
  // Empties the clipboard, which then holds only this text (UTF-8).
  virtual void SetText(const std::string& text) = 0;
  // Empties the clipboard.
  virtual void Clear() = 0;
};
