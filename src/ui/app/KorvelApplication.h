#pragma once

#include <QApplication>

namespace korvel {

// The application object, with a last net under every event: a failure that a handler let
// through is reported instead of ending the program, and the event loop goes on.
class KorvelApplication : public QApplication {
    Q_OBJECT
public:
    KorvelApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace korvel
