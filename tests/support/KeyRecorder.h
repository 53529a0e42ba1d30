#pragma once

#include <QKeyEvent>
#include <QWidget>

#include <vector>

// Stands for the window around a field: it records the keys that reach it, as the main window
// takes Enter and Escape as its dialog keys.
class KeyRecorder : public QWidget {
public:
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        keys.push_back(event->key());
        event->accept();
    }
};
