#pragma once

class QKeyEvent;

namespace korvel {

// True when the key press would put its text into an edit field, as opposed to an editing key
// (Backspace, Delete, Enter...) or a Ctrl chord (copy, paste, select all...). The input fields
// check such text against what they may hold before the line edit sees it.
bool carriesTypedText(const QKeyEvent& event);

} // namespace korvel
