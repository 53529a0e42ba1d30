#pragma once

#include <QPlainTextEdit>

class QEvent;
class QKeyEvent;
class QResizeEvent;
class QPaintEvent;
class QString;

namespace korvel {

// The main window's output area: the passwords of the last batch, one per line, centred, and
// freely editable. Plain Enter and Escape are left to the window (Enter generates, Escape
// closes); Ctrl+Enter starts a new line; Tab moves the focus on.
//
// Lines are centred only while every line fits the viewport. QPlainTextEdit lays each line out
// in a viewport-wide box, so a centred line wider than that box starts left of the view, where
// no scrolling reaches it; as soon as one line is too wide, all lines are laid out flush left
// instead. The widest line is tracked by its length in characters, which suits the monospace
// font the window gives the area; a line that still turns out wider when it is laid out (a tab,
// a glyph from a wider fallback font) switches to flush left as well.
class OutputArea : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit OutputArea(QWidget* parent = nullptr);

    // Replaces the whole text in one step. Lines are separated by "\n"; "\r\n" and "\r" also end
    // a line, and every break comes back from toPlainText() as "\n". Afterwards the caret stands
    // at position 0 with nothing selected and the view shows the first line from its first
    // character. The focus is left alone: the caller gives it with setFocus().
    void ShowBatch(const QString& text);

    // Whether the lines are shown centred, i.e. every line fits the viewport.
    bool LinesCentred() const { return centred_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void NoteContentsChange(int position, int charsRemoved, int charsAdded);
    void NoteTooWideLine();
    void RescanLines();
    void ResetLayoutWidth();
    void UpdateAlignment();
    void SetCentred(bool centred);

    int widestLine_ = 0;       // characters in the longest line
    bool tooWideSeen_ = false; // a laid-out line overflowed although its length said it fits
    bool centred_ = true;
};

} // namespace korvel
