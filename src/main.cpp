#include "Application.h"
#include "TForm1.h"
#include "passwords/PasswordSettings.h"
#include "run/StopSignals.h"
#include "texts/Utf8CharacterType.h"

#include <unistd.h>

int main(int, char* argv[])
{
    UseUtf8CharacterType(); // before Qt reads the locale
    // Before any thread exists, so that every thread leaves these signals to the program.
    StopSignals::Install([](int) {
        // Idle, the program ends as Sair ends it; a running procedure sees the request
        // when its service call returns, and ends the program itself.
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) _exit(0);
        QMetaObject::invokeMethod(
            app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    });
    // The program reads no command-line argument, Qt's own options included.
    int applicationArgc = 1;
    Application application(applicationArgc, argv);
    PasswordSettings passwords;
    TForm1 Form1(passwords);
    Form1.show();
    return application.exec();
}
