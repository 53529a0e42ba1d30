#include "ApplicationTitle.h"
#include "Unit2.h"

#include <QApplication>

// Placeholder start-up until the main window lands.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    SetApplicationTitle(QString::fromUtf16(kKorvelTitle));
    TForm2 help;
    help.setWindowTitle(ApplicationTitle());
    help.show();
    return app.exec();
}
