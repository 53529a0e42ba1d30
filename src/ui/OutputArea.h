/*
 * Declares the text area that shows a batch and holds back the Enter key.
 */
#pragma once
#include <QPlainTextEdit>
class OutputArea : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit OutputArea(QWidget* parent = nullptr);
    void ShowBatch(const QString& text);
protected:
    void keyPressEvent(QKeyEvent* e) override;
};
