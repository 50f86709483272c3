#include "LauncherEntry.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QVariantMap>

namespace {

// Any path will do: the desktops listen on all of them and go by the application's URI.
const QString kPath = QStringLiteral("/com/canonical/unity/launcherentry/utilitario_backup");
const QString kInterface = QStringLiteral("com.canonical.Unity.LauncherEntry");
const QString kSignal = QStringLiteral("Update");

} // namespace

void LauncherEntry::Show(std::optional<double> fraction)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QVariantMap properties{{QStringLiteral("progress-visible"), fraction.has_value()}};
    if (fraction) properties.insert(QStringLiteral("progress"), *fraction);
    QDBusMessage update = QDBusMessage::createSignal(kPath, kInterface, kSignal);
    // The entry is the desktop file the application names.
    update << QStringLiteral("application://%1.desktop").arg(QGuiApplication::desktopFileName()) << properties;
    bus.send(update);
}
