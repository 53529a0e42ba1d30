#pragma once

#include <QWidget>

// The help window. Created hidden at start-up; the main window's Help button shows it.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    // Makes the window visible, brings it to the front and activates it; when it is already
    // open it is only brought to the front.
    void ShowAndRaise();
};

extern TForm2* Form2;
