#include "Application.h"
#include "PasswordSettings.h"
#include "TForm1.h"

int main(int, char* argv[])
{
    // The program reads no command-line argument, Qt's own options included.
    int applicationArgc = 1;
    Application application(applicationArgc, argv);
    PasswordSettings passwords;
    TForm1 Form1(passwords);
    Form1.show();
    return application.exec();
}
