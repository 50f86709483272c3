#pragma once

#include <QApplication>

// The application object. A failure that no handler caught would end the program
// inside Qt's event loop; here it is shown in an error box and the program goes on.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
