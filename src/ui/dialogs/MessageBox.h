#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace korvel {

// Every modal box the program shows goes through here: the application title as caption and one
// OK button that answers both Enter and Escape. Tests install a hook so that no box blocks them.
void showMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon);

using MessageHook = std::function<void(const QString& text, QMessageBox::Icon icon)>;
// Replaces the box with the hook; an empty hook restores the real box.
void setMessageHook(MessageHook hook);

} // namespace korvel
