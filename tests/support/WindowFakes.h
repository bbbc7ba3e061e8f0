#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/WindowServices.h"
#include "platform/qt/ModalRunner.h"

// Holds text in memory; a failing one raises as a clipboard held elsewhere does and
// keeps what it held.
class FakeClipboard : public IClipboard {
 public:
  void SetText(const std::string& text) override;
  void Clear() override;
  std::string text;
  bool failing = false;
  int sets = 0;
  int clears = 0;
};

class FakeUrlOpener : public IUrlOpener {
 public:
  bool Open(const std::string& address) override {
    opened.push_back(address);
    return !refuse;
  }
  std::vector<std::string> opened;
  bool refuse = false;  // as a desktop with no program for the address
};

class FakeHelpViewer : public IHelpViewer {
 public:
  struct Request {
    std::string file;
    std::optional<int> topic;  // none: the contents
    bool operator==(const Request&) const = default;
  };
  void ShowTopic(const std::string& helpFile, int topic) override {
    requests.push_back({helpFile, topic});
  }
  void ShowContents(const std::string& helpFile) override {
    requests.push_back({helpFile, std::nullopt});
  }
  std::vector<Request> requests;
};

// Records the calls in order: "privilege on", "privilege off", "shutdown",
// "poweroff", "reboot". Each step can be made to fail. The system answers at once,
// or with answerLater when the test calls Answer.
class FakePower : public IPowerControl {
 public:
  bool SetShutdownPrivilege(bool enable) override;
  void ExitSystem(ExitRequest request, std::function<void(PowerAnswer)> answered) override;
  // Gives the waiting request its answer; false when none waits.
  bool Answer(PowerAnswer answer);
  std::vector<std::string> calls;
  bool refuseEnable = false;
  bool refuseDisable = false;
  bool refuseRequest = false;
  PowerRefusal refusal = PowerRefusal::Failed;  // why a refused request was refused
  bool answerLater = false;
  std::function<void(PowerAnswer)> waiting;  // the request that waits for Answer
  // Runs while the system is being asked.
  std::function<void()> onRequest;
};

// Answers dialogs instead of a user, and records each one as it was when shown.
class FakeModalRunner : public IModalRunner {
 public:
  struct Shown {
    QString type;        // the dialog's class
    QString title;
    QStringList labels;  // the texts of its labels that have one
  };
  int Run(QDialog& dialog) override;
  // Sees the dialog while it is open and gives its result; without one, result.
  std::function<int(QDialog&)> answer;
  int result = 0;
  std::vector<Shown> shown;
};

// A clock that moves only when a test moves it.
class FakeClock : public IClock {
 public:
  std::int64_t NowMs() const override { return nowMs; }
  std::int64_t nowMs = 1'000'000;
};

// Records each notice; without a service it shows nothing and says so.
class FakeNotifier : public INotifier {
 public:
  struct Notice {
    std::string title, text, action;
  };
  void Notify(const std::string& title, const std::string& text,
              const std::string& actionLabel) override {
    if (!available) {
      if (OnNotShown) OnNotShown(title, text);
      return;
    }
    notices.push_back({title, text, actionLabel});
  }
  // The user picks the action of the latest notice.
  void PickAction() {
    if (OnAction) OnAction();
  }
  bool available = true;
  std::vector<Notice> notices;
};

// A low-memory monitor that warns when a test says so.
class FakeLowMemoryMonitor : public ILowMemoryMonitor {
 public:
  bool Present() const override { return present; }
  void Warn(int level) {
    if (OnWarning) OnWarning(level);
  }
  bool present = false;
};

// A window's world made of fakes.
struct FakeWindowWorld {
  FakeClipboard clipboard;
  FakeUrlOpener urls;
  FakeHelpViewer help;
  FakePower power;
  FakeModalRunner modal;
  FakeClock clock;
  FakeNotifier notifier;
  FakeLowMemoryMonitor monitor;
  bool positionKnown = true;
  std::string programFile;  // none: the window shows no version
  std::string settingsFolder;  // none: a window test gives its own folder

  WindowServices Services() {
    return WindowServices{clipboard, urls, help, power, modal, clock, notifier, monitor, positionKnown,
                          programFile, settingsFolder};
  }
};
