/*
 * A text area that never wraps and lets Tab move the focus on; a batch replaces the whole
 * contents.
 */
#include "OutputArea.h"
#include <QKeyEvent>
OutputArea::OutputArea(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setLineWrapMode(NoWrap);
}
void OutputArea::ShowBatch(const QString& text) { setPlainText(text); }
void OutputArea::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        !(e->modifiers() & Qt::ControlModifier)) {
        // Ignored, a plain Enter passes to the parent widget; Ctrl+Enter still reaches the text
        // area.
        e->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}
