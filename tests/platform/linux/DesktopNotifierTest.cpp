#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusContext>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QStringList>
#include <QVariantMap>
#include <functional>

#include "platform/linux/DesktopNotifier.h"
#include "support/EventLoopWait.h"
#include "support/PrivateBus.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

}  // namespace

// The desktop's notification service: it shows each notice under the number id, or
// takes it and never answers.
class NotificationService : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
 public:
  bool answers = true;
  uint id = 7;
  QStringList shown;

 public slots:
  uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
              const QStringList& actions, const QVariantMap&, int) {
    shown << summary + QLatin1Char('|') + body + QLatin1Char('|') + actions.join(QLatin1Char(','));
    if (!answers) setDelayedReply(true);
    return id;
  }
};

namespace {

class DesktopNotifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!bus.Running()) GTEST_SKIP() << "no dbus-daemon can be started here";
    notifier = std::make_unique<DesktopNotifier>(bus.Connect(QStringLiteral("corvane")));
    notifier->OnAction = [this] { ++actions; };
    notifier->OnNotShown = [this](const std::string& title, const std::string& text) {
      notShown.push_back(title + "|" + text);
    };
  }
  void Offer() {
    QDBusConnection connection = bus.Connect(QStringLiteral("service"));
    ASSERT_TRUE(connection.registerObject(kPath, &service, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(connection.registerService(kService));
  }
  // The ActionInvoked signal, sent by the connection named.
  void Invoke(const QString& sender, uint id, const QString& key) {
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
    signal << id << key;
    ASSERT_TRUE(bus.Connect(sender).send(signal));
  }

  PrivateBus bus;
  NotificationService service;
  std::unique_ptr<DesktopNotifier> notifier;
  int actions = 0;
  std::vector<std::string> notShown;
};

// Only the button of the latest notice, as the service that showed it reports it,
// runs the action: every client on the bus may send the same signal.
TEST_F(DesktopNotifierTest, ShowsTheNoticeAndHeedsOnlyItsOwnButton) {
  Offer();
  notifier->Notify("Memory is running low", "Free memory is down to 4 %", "Optimize");
  ASSERT_TRUE(WaitUntil([&] { return service.shown.size() == 1; }));
  EXPECT_EQ(service.shown[0], "Memory is running low|Free memory is down to 4 %|optimize,Optimize");
  RunEventsFor(300);  // the answer, with the notice's number, comes back

  Invoke(QStringLiteral("impostor"), 7, QStringLiteral("optimize"));
  Invoke(QStringLiteral("service"), 8, QStringLiteral("optimize"));
  Invoke(QStringLiteral("service"), 7, QStringLiteral("other"));
  RunEventsFor(300);
  EXPECT_EQ(actions, 0);
  Invoke(QStringLiteral("service"), 7, QStringLiteral("optimize"));
  EXPECT_TRUE(WaitUntil([&] { return actions == 1; }));
  RunEventsFor(300);
  EXPECT_EQ(actions, 1);
  EXPECT_TRUE(notShown.empty());
}

TEST_F(DesktopNotifierTest, WithoutTheServiceTheNoticeIsNotShown) {
  notifier->Notify("Memory is running low", "text", "Optimize");
  EXPECT_TRUE(WaitUntil([&] { return !notShown.empty(); }));
  EXPECT_EQ(notShown, std::vector<std::string>{"Memory is running low|text"});
}

// A service that takes the notice and never answers, or a bus whose daemon stopped:
// Notify returns without waiting, and after the time-out the notice counts as not
// shown.
TEST_F(DesktopNotifierTest, NeverWaitsOnAStuckServiceOrBus) {
  service.answers = false;
  Offer();
  notifier->Notify("first", "stuck service", "Optimize");
  EXPECT_TRUE(notShown.empty());
  EXPECT_TRUE(WaitUntil([&] { return notShown.size() == 1; }));

  bus.Stop();
  notifier->Notify("second", "stopped bus", "Optimize");
  EXPECT_EQ(notShown.size(), 1u);
  EXPECT_TRUE(WaitUntil([&] { return notShown.size() == 2; }));
  bus.Resume();
  EXPECT_EQ(notShown, (std::vector<std::string>{"first|stuck service", "second|stopped bus"}));
}

}  // namespace

#include "DesktopNotifierTest.moc"
