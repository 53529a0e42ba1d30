#pragma once

#include "support/KeyRecorder.h"
#include "ui/desktop/Beep.h"

#include <QLineEdit>
#include <QRect>
#include <QSize>

namespace korvel::test {

// One field in a stand-in for the main window: a plain line edit before it and a second control
// after it, so that the focus has somewhere to go either way. The window records the keys that
// reach it, and the beeps are counted while it lives (the offscreen platform makes no sound).
// Fixed places rather than a layout, like the main window's own controls.
template <typename Field, typename Next = QLineEdit> struct FieldWindow {
    KeyRecorder host;
    QLineEdit* before = new QLineEdit(&host);
    Field* field = new Field(&host);
    Next* next = new Next(&host);
    int beeps = 0;

    FieldWindow(QSize size, QRect fieldPlace, QRect nextPlace) {
        setBeepHook([this] { ++beeps; });
        host.resize(size);
        before->setGeometry(10, 10, 100, 21);
        field->setGeometry(fieldPlace);
        next->setGeometry(nextPlace);
        host.show();
        host.activateWindow();
    }
    ~FieldWindow() { setBeepHook({}); }
    FieldWindow(const FieldWindow&) = delete;
    FieldWindow& operator=(const FieldWindow&) = delete;
};

} // namespace korvel::test
