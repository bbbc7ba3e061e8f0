// The least a Qt 6 Widgets program costs on this machine: one main window with a title
// and one label, shown, then idle. bench/compare.sh runs it beside Corvane so that
// Corvane's start-up time and memory can be told apart from what the toolkit costs
// every program built on it.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Qt floor"));
  window.setCentralWidget(new QLabel(QStringLiteral("Physical: 1,024 Mb free")));
  window.show();
  return QApplication::exec();
}
