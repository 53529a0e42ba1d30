#pragma once

class QLabel;

namespace korvel {

// What a screen reader learns about Korvel's own kinds of control, beyond what Qt tells of its
// standard widgets by itself. Nothing here changes what the windows show.

// Makes the label heard as a link (role Link, state "linked"), named by its text and described
// by its hint, which says where it leads; its press action is a left click on it. Call it before
// the window is first shown.
void markAsLink(QLabel* label);

// Installs, once per process, the accessibility factory behind MarkAsLink and behind the count
// fields' up/down buttons (a button named "увеличить или уменьшить", described by its field's
// name, with the increase and decrease actions of a click on either half), which also presents
// Korvel's own top-level widgets as windows. The controls concerned call it themselves.
void installAccessibility();

} // namespace korvel
