#pragma once
#include <QString>

// What the program keeps on its application object: the help file name set at
// entry, and the title shown on the task bar.
struct TApplicationObject {
  QString HelpFile;
  QString Title = QStringLiteral("Corvane");
};

TApplicationObject& Application();
