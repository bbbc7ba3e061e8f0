#include "platform/qt/SingleInstance.h"

#include <unistd.h>

#include <QDir>
#include <QLocalSocket>

namespace {
constexpr int kConnectTimeoutMs = 1000;
}

QString SingleInstance::DefaultName() {
  const QString base = QStringLiteral("TfrmMainCorvane-%1").arg(::getuid());
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QDir(QString::fromLocal8Bit(runtime)).exists())
    return QDir(QString::fromLocal8Bit(runtime)).filePath(base);
  return base;
}

SingleInstance::SingleInstance(QString name) : name_(std::move(name)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::HandOverToRunning() {
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
  socket.write(Request);
  socket.flush();
  const bool sent = socket.waitForBytesWritten(kConnectTimeoutMs);
  socket.disconnectFromServer();
  return sent || socket.bytesToWrite() == 0;
}

bool SingleInstance::Listen() {
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name_)) {
    // Nobody answered on the name, so whatever is left there belongs to a dead instance.
    QLocalServer::removeServer(name_);
    if (!server_->listen(name_)) return false;
  }
  QObject::connect(server_.get(), &QLocalServer::newConnection, [this] {
    while (QLocalSocket* client = server_->nextPendingConnection()) {
      QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
      QObject::connect(client, &QLocalSocket::readyRead, client, [this, client] {
        // Only the one fixed request counts; anything else on the socket is ignored.
        const QByteArray expected(Request);
        if (client->bytesAvailable() < expected.size() && !client->canReadLine()) return;
        const QByteArray line = client->readLine(expected.size() + 1);
        client->readAll();
        if (line == expected && OnBringForward) OnBringForward();
        client->disconnectFromServer();
      });
    }
  });
  return true;
}
