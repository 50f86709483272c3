// The taskbar entry's progress: the launcher-entry signal that the desktops read, on a
// private session bus that the test starts itself, and nothing at all without a bus.
#include "FormFixture.h"
#include "StreamRedirect.h"

#include <QDBusConnection>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryFile>

namespace {

// What one Update signal said.
struct Update {
    QString uri;
    QVariantMap properties;
};

// Takes every launcher-entry Update on a bus, from any sender and path.
class LauncherListener : public QObject {
    Q_OBJECT
public:
    explicit LauncherListener(const QDBusConnection& bus) : bus_(bus)
    {
        connected = bus_.connect({}, {}, QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"),
                                 this, SLOT(Take(QString, QVariantMap)));
    }
    bool connected = false;
    QList<Update> updates;

signals:
    void taken();

private slots:
    void Take(const QString& uri, const QVariantMap& properties)
    {
        updates.append({uri, properties});
        emit taken();
    }

private:
    QDBusConnection bus_;
};

// A session bus of the test's own, named in DBUS_SESSION_BUS_ADDRESS before the window
// first looks for one.
class PrivateSessionBus {
public:
    PrivateSessionBus()
    {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (daemon_.waitForReadyRead()) address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        if (!address_.isEmpty()) qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
    }
    ~PrivateSessionBus()
    {
        daemon_.terminate();
        daemon_.waitForFinished();
    }
    QString Address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
};

// What the process writes on standard error while it lives.
class StandardErrorCapture {
public:
    StandardErrorCapture() : redirect_(stderr, file_.open() ? file_.handle() : -1) {}
    QByteArray Written()
    {
        redirect_.Restore();
        file_.seek(0);
        return file_.readAll();
    }

private:
    QTemporaryFile file_;
    StreamRedirect redirect_;
};

// Each case runs in a process of its own (see CMakeLists.txt): the session bus a
// process first finds is the one it keeps.
using LauncherEntryOnABus = FormFixture;

TEST_F(LauncherEntryOnABus, TheEntryShowsEachNewPercentageAndIsPlainAfterTheWork)
{
    PrivateSessionBus session;
    ASSERT_FALSE(session.Address().isEmpty()) << "dbus-daemon did not start";
    LauncherListener listener(QDBusConnection::connectToBus(session.Address(), QStringLiteral("listener")));
    ASSERT_TRUE(listener.connected);
    QSignalSpy taken(&listener, &LauncherListener::taken);

    AsFrontEnd().SetActivity(Activity::Working);
    AsFrontEnd().ShowProgress({});
    AsFrontEnd().ShowProgress({0.42, 185});
    AsFrontEnd().ShowProgress({0.425, 180}); // the same percentage: nothing new to tell
    AsFrontEnd().ShowProgress({0.5, 150});
    AsFrontEnd().SetActivity(Activity::Idle);
    while (listener.updates.size() < 3 && taken.wait()) {
    }

    // One bus connection keeps its order: a signal for 0.425 would have come before 0.5.
    ASSERT_EQ(listener.updates.size(), 3);
    const QString uri = QStringLiteral("application://") + QFileInfo(QStringLiteral(DESKTOP_FILE)).fileName();
    const struct {
        std::optional<double> progress;
        bool visible;
    } expected[] = {{0.42, true}, {0.5, true}, {std::nullopt, false}};
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        const Update& update = listener.updates[index];
        EXPECT_EQ(update.uri, uri);
        EXPECT_EQ(update.properties.value(QStringLiteral("progress-visible")), QVariant(expected[index].visible));
        if (expected[index].progress) {
            EXPECT_EQ(update.properties.value(QStringLiteral("progress")).metaType(), QMetaType::fromType<double>());
            EXPECT_DOUBLE_EQ(update.properties.value(QStringLiteral("progress")).toDouble(), *expected[index].progress);
        }
    }
}

using LauncherEntryWithoutABus = FormFixture;

TEST_F(LauncherEntryWithoutABus, TheWorkGoesOnAndNothingIsSaid)
{
    // No bus named, none in the runtime folder, no display to start one on.
    QTemporaryDir runtime;
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DISPLAY");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));

    StandardErrorCapture standardError;
    AsFrontEnd().SetActivity(Activity::Working);
    AsFrontEnd().ShowProgress({0.42, 185});
    AsFrontEnd().ShowProgress({0.5, 150});
    AsFrontEnd().SetActivity(Activity::Idle);
    const QByteArray written = standardError.Written();
    if (QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "this process found a session bus earlier";
    EXPECT_EQ(written, QByteArray());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Utilitario de Restore/Backup"));
}

} // namespace

#include "LauncherEntryTest.moc"
