#pragma once

#include <QString>

#include <exception>
#include <memory>

class TForm1;

// Start-up, after the application object exists: sets the title, creates the main window Form1
// (which loads the saved choices) and the hidden help window Form2, and shows the main window
// centred on the desktop. The caller runs the event loop; the loop ends when Form1 has closed.
// The returned window owns the help window; destroying it ends both.
std::unique_ptr<TForm1> StartKorvel();

// The failure report: the one place where a failure that escapes an event handler reaches the
// user, as a modal box with the stop icon and the application title as caption.

// The message as the report shows it: a full stop is added when the text is not empty and its
// last character's code is above that of "." (so after a letter, a digit, "?" or ":", but not
// after ".", "!", ",", ")", "-" or a blank).
QString FailureReportText(const QString& message);

// Cancels a mouse grab, shows the report and returns when the user has dismissed it.
void ReportFailure(const QString& message);

// Reports whatever `handler` throws, so that no exception travels through Qt's own frames (they
// are built without exception support). Returns false when the handler failed.
template <class Handler> bool Guarded(Handler&& handler) noexcept;

// --- implementation of the template

void ReportCurrentException() noexcept;

template <class Handler> bool Guarded(Handler&& handler) noexcept {
    try {
        handler();
        return true;
    } catch (...) {
        ReportCurrentException();
        return false;
    }
}
