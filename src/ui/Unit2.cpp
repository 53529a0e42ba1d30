#include "Unit2.h"

#include "ApplicationTitle.h"

TForm2* Form2 = nullptr;

// Placeholder until the real help window lands: an empty window with the right caption.
TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Помощь"));
    resize(392, 423);
}

void TForm2::ShowAndRaise() {
    show();
    raise();
    activateWindow();
}
