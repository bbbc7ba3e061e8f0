#pragma once
#include <string>

// Shows the program's help file. The window asks for a topic by number or for the
// file's contents; a missing file, topic or viewer is not reported to the caller.
class IHelpViewer {
 public:
  virtual ~IHelpViewer() = default;
  // The topic with this help number.
  virtual void ShowTopic(const std::string& helpFile, int topic) = 0;
  // The file's table of contents.
  virtual void ShowContents(const std::string& helpFile) = 0;
};
