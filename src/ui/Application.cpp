#include "Application.h"

#include "Exception.h"
#include "MessageBoxes.h"
#include "WindowTexts.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setDesktopFileName(QStringLiteral("utilitario-backup"));
    // The program keeps no setting of its own, and Qt's file dialog would keep its
    // folder history in the user's configuration folder: a folder under a file
    // cannot exist, so the user's settings are neither read nor written.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
    // Qt's own texts (the file dialog's) in the program's language; without the
    // translation files they stay in English.
    auto* qtTexts = new QTranslator(this);
    if (qtTexts->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTexts);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const Exception& failure) {
        ShowErrorBox(failure.Message());
    } catch (const std::exception& failure) {
        ShowErrorBox(QString::fromLocal8Bit(failure.what()));
    } catch (...) {
        ShowErrorBox(kUnexpectedError);
    }
    return false;
}
