#pragma once
#include <QString>

// text and line on a line of its own where the whole fits in room characters; else text.
QString WithLineIfRoom(const QString& text, const QString& line, int room);

// The last optimization's account as a line of the tray's hint: shown from the first
// refresh after the run until a refresh changes the figures, and only whole: the
// long line where it fits, else the short one, else none.
class TOutcomeHint {
 public:
  void Show(const QString& line, const QString& shortLine);
  // The hint for the figures' text, with room characters at most.
  QString Compose(const QString& figures, int room);

 private:
  QString line_;
  QString shortLine_;
  QString figures_;
  bool pending_ = false;
};
