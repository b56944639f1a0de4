/*
 * Starts a private message bus, registers an object on it under the screen saver's service name
 * and path, and checks that SimulateUserActivity on a second connection reaches that object
 * exactly once.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QSignalSpy>

#include "app/ui/kit/mouse_cls.h"

namespace vorlane {
namespace {

// Stands in for the desktop's screen saver on a private bus.
class ScreenSaver : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

 public slots:
  void SimulateUserActivity() { emit Poked(); }

 signals:
  void Poked();
};

TEST(SimulateUserActivity, ReachesTheScreenSaverOnTheBus) {
  QProcess daemon;
  // The daemon prints its address on standard output, so the first line read is what both
  // connections need; --nofork keeps it a child that terminate() can stop.
  daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
  ASSERT_TRUE(daemon.waitForReadyRead(10000)) << "dbus-daemon did not start";
  const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
  {
    QDBusConnection saverBus = QDBusConnection::connectToBus(address, "saver");
    ASSERT_TRUE(saverBus.isConnected());
    ScreenSaver saver;
    ASSERT_TRUE(saverBus.registerService("org.freedesktop.ScreenSaver"));
    ASSERT_TRUE(saverBus.registerObject("/org/freedesktop/ScreenSaver", &saver, QDBusConnection::ExportAllSlots));
    QDBusConnection client = QDBusConnection::connectToBus(address, "client");
    // The spy must exist before the call, and wait() runs the event loop in which the slot call is
    // delivered.
    QSignalSpy poked(&saver, &ScreenSaver::Poked);
    vorlane::SimulateUserActivity(client);
    EXPECT_TRUE(poked.wait(10000));
    EXPECT_EQ(poked.count(), 1);
  }
  QDBusConnection::disconnectFromBus("saver");
  QDBusConnection::disconnectFromBus("client");
  daemon.terminate();
  daemon.waitForFinished(10000);

  vorlane::SimulateUserActivity(QDBusConnection("no-such-bus"));  // nothing, at once
}

}  // namespace
}  // namespace vorlane

#include "screen_saver_test.moc"
