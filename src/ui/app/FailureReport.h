#pragma once

#include <QString>

#include <exception>

namespace korvel {

// The failure report: the one place where a failure that escapes an event handler reaches the
// user, as a modal box with the stop icon and the application title as caption.

// The message as the report shows it: a full stop is added when the text is not empty and its
// last character's code is above that of "." (so after a letter, a digit, "?" or ":", but not
// after ".", "!", ",", ")", "-" or a blank).
QString failureReportText(const QString& message);

// Cancels a mouse grab, shows the report and returns when the user has dismissed it.
void reportFailure(const QString& message);

// Reports whatever `handler` throws, so that no exception travels through Qt's own frames (they
// are built without exception support). Returns false when the handler failed.
template <class Handler> bool guarded(Handler&& handler) noexcept;

// --- implementation of the template

void reportCurrentException() noexcept;

template <class Handler> bool guarded(Handler&& handler) noexcept {
    try {
        handler();
        return true;
    } catch (...) {
        reportCurrentException();
        return false;
    }
}

} // namespace korvel
