#include "Application.h"

#include "Exception.h"
#include "MessageBoxes.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setDesktopFileName(QStringLiteral("utilitario-backup"));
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
        ShowErrorBox(QStringLiteral("Erro inesperado."));
    }
    return false;
}
