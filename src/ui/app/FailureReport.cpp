#include "ui/app/FailureReport.h"

#include "ui/dialogs/MessageBox.h"

#include <QMessageBox>
#include <QWidget>

#include <new>

namespace korvel {

QString failureReportText(const QString& message) {
    // Compared as the code-page-1251 byte would be: every character outside ASCII lies above
    // 127 in that code page as in Unicode, so the Unicode code decides the same way.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void reportFailure(const QString& message) {
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    showMessage(nullptr, failureReportText(message), QMessageBox::Critical);
}

void reportCurrentException() noexcept {
    try {
        try {
            throw;
        } catch (const std::bad_alloc&) {
            // A library's own words ("std::bad_alloc") tell the user nothing.
            reportFailure(QStringLiteral("Не хватает памяти, действие не выполнено"));
        } catch (const std::exception& failure) {
            reportFailure(QString::fromUtf8(failure.what()));
        } catch (...) {
            reportFailure(QStringLiteral("Unknown failure"));
        }
    } catch (...) {
        // Showing the report itself failed (no memory for the box, say): nothing is left to tell
        // the user with, and the program goes on with the next event.
    }
}

} // namespace korvel
