#pragma once

#include <QPlainTextEdit>

#include <utility>

class QContextMenuEvent;
class QEvent;
class QKeyEvent;
class QMimeData;
class QMouseEvent;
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
//
// A password holds no blank, so a double-click selects the whole run of non-blank characters
// under the pointer, whatever characters the pool gave it; QPlainTextEdit's word selection would
// stop at punctuation. With the button still down, dragging extends the selection by such runs.
// What is selected leaves the area exactly as it stands: copy, cut, drag and X11's primary
// selection carry every character, the no-break space (code page 1251's byte A0) included, which
// QPlainTextEdit's own plain-text copy turns into a blank.
class OutputArea : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit OutputArea(QWidget* parent = nullptr);

    // Replaces the whole text in one step. Lines are separated by "\n"; "\r\n" and "\r" also end
    // a line, and every break comes back from toPlainText() as "\n". Afterwards the caret stands
    // at position 0 with nothing selected and the view shows the first line from its first
    // character. The focus is left alone: the caller gives it with setFocus().
    void showBatch(const QString& text);

    // Whether the lines are shown centred, i.e. every line fits the viewport.
    bool linesCentred() const { return centred_; }

    // The selection as it leaves the area: every character as it stands, lines ended by "\n".
    QString selectedText() const;

protected:
    QMimeData* createMimeDataFromSelection() const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void noteContentsChange(int position, int charsRemoved, int charsAdded);
    void noteTooWideLine();
    void rescanLines();
    void resetLayoutWidth();
    void updateAlignment();
    void setCentred(bool centred);
    // The character under a point of the viewport: right of a line's end, its last character.
    int characterAt(QPoint point) const;
    // The run of non-blank characters (or of blanks) around the character at position, as
    // [start, end); empty on an empty line.
    std::pair<int, int> runAround(int position) const;
    void select(int anchor, int position);

    // The run a double-click selected, while its button is still down; -1 otherwise.
    int heldRunStart_ = -1;
    int heldRunEnd_ = -1;
    int widestLine_ = 0;       // characters in the longest line
    bool tooWideSeen_ = false; // a laid-out line overflowed although its length said it fits
    bool centred_ = true;
};

} // namespace korvel
