#include "ui/mainwindow/OutputArea.h"

#include "ui/desktop/PrimarySelection.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaObject>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPalette>
#include <QResizeEvent>
#include <QScrollBar>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace korvel {

namespace {

// The no-break space is no blank here: it is a character of the code page that a password may
// hold like any other.
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

} // namespace

OutputArea::OutputArea(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The bar is hidden, not the scrolling: the view still follows the caret sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);

    // Black on light grey, both fixed: the desktop's text colour may be meant for a dark ground.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, QColor(224, 224, 224));
    colours.setColor(QPalette::Text, Qt::black);
    setPalette(colours);

    setCentred(true);
    connect(document(), &QTextDocument::contentsChange, this, &OutputArea::noteContentsChange);
}

void OutputArea::showBatch(const QString& text) {
    // One set, never line by line: appending lines one at a time costs a hundred times more.
    setPlainText(text);
    setTextCursor(QTextCursor(document()));
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

QString OutputArea::selectedText() const {
    QString text = textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

QMimeData* OutputArea::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    data->setText(selectedText());
    return data;
}

void OutputArea::mousePressEvent(QMouseEvent* event) {
    heldRunStart_ = heldRunEnd_ = -1;
    QPlainTextEdit::mousePressEvent(event);
}

void OutputArea::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt's own handling first: it keeps the state that the next clicks and the release rely on.
    QPlainTextEdit::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const auto [start, end] = runAround(characterAt(event->position().toPoint()));
    if (start == end)
        return;
    heldRunStart_ = start;
    heldRunEnd_ = end;
    select(start, end);
}

void OutputArea::mouseMoveEvent(QMouseEvent* event) {
    if (heldRunStart_ < 0 || !(event->buttons() & Qt::LeftButton)) {
        QPlainTextEdit::mouseMoveEvent(event);
        return;
    }
    // Qt would go on from the word it picked, by its own words.
    const auto [start, end] = runAround(characterAt(event->position().toPoint()));
    if (start < heldRunStart_)
        select(heldRunEnd_, start);
    else
        select(heldRunStart_, std::max(end, heldRunEnd_));
    event->accept();
}

void OutputArea::mouseReleaseEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && heldRunStart_ >= 0) {
        heldRunStart_ = heldRunEnd_ = -1;
        // Qt offered the word it picked itself.
        offerPrimarySelection(selectedText());
    }
}

void OutputArea::contextMenuEvent(QContextMenuEvent* event) {
    // "Выделить всё" there offers the text to X11's middle-button paste, as Ctrl+A does.
    popUpTextMenu(createStandardContextMenu(), event->globalPos(), this,
                  [this] { return selectedText(); });
}

int OutputArea::characterAt(QPoint point) const {
    const QTextCursor near = cursorForPosition(point);
    const QTextBlock block = near.block();
    const QTextLayout* layout = block.layout();
    const QTextLine line =
        layout != nullptr ? layout->lineForTextPosition(near.positionInBlock()) : QTextLine();
    if (!line.isValid())
        return near.position();
    const QPointF origin = blockBoundingGeometry(block).translated(contentOffset()).topLeft();
    const int inBlock = line.xToCursor(point.x() - origin.x(), QTextLine::CursorOnCharacter);
    return block.position() + std::clamp(inBlock, 0, std::max(0, block.length() - 2));
}

std::pair<int, int> OutputArea::runAround(int position) const {
    const QTextBlock block = document()->findBlock(position);
    const QString text = block.text();
    const int at = position - block.position();
    if (at < 0 || at >= text.size())
        return {position, position};
    const bool blank = isBlank(text[at]);
    int start = at;
    int end = at + 1;
    while (start > 0 && isBlank(text[start - 1]) == blank)
        --start;
    while (end < text.size() && isBlank(text[end]) == blank)
        ++end;
    return {block.position() + start, block.position() + end};
}

void OutputArea::select(int anchor, int position) {
    QTextCursor selection(document());
    selection.setPosition(anchor);
    selection.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(selection);
}

void OutputArea::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event->modifiers() & Qt::ControlModifier) {
            insertPlainText(QStringLiteral("\n"));
            event->accept();
        } else {
            event->ignore(); // the window's Enter: generate
        }
        return;
    case Qt::Key_Escape:
        event->ignore(); // the window's Escape: close
        return;
    default:
        QPlainTextEdit::keyPressEvent(event);
    }
}

void OutputArea::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    tooWideSeen_ = false;
    updateAlignment();
}

void OutputArea::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        tooWideSeen_ = false;
        updateAlignment();
    }
}

void OutputArea::noteContentsChange(int position, int charsRemoved, int charsAdded) {
    const QTextBlock block = document()->findBlock(position);
    if (charsRemoved == 0 && block.contains(position + charsAdded)) {
        // Typing inside one line can only lengthen it.
        widestLine_ = std::max(widestLine_, block.length() - 1);
    } else {
        // Removed text may have held the longest line, and a line break splits one: only a full
        // pass can tell. It walks the lines, not the characters, so it stays cheap even for the
        // largest batch.
        tooWideSeen_ = false;
        rescanLines();
    }
    updateAlignment();
}

void OutputArea::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    // Painting lays out the lines in view. The plain-text layout widens the document past the
    // viewport only for a laid-out line that does not fit it. The switch waits for the event
    // loop: it drops every line's layout, which must not happen in the middle of a paint.
    if (centred_ && document()->documentLayout()->documentSize().width() > viewport()->width())
        QMetaObject::invokeMethod(this, &OutputArea::noteTooWideLine, Qt::QueuedConnection);
}

void OutputArea::noteTooWideLine() {
    if (!centred_ || document()->documentLayout()->documentSize().width() <= viewport()->width())
        return;
    tooWideSeen_ = true;
    updateAlignment();
}

void OutputArea::rescanLines() {
    widestLine_ = 0;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next())
        widestLine_ = std::max(widestLine_, block.length() - 1);
}

void OutputArea::updateAlignment() {
    // An empty area has nothing to measure: its font is not loaded for it, so that the area
    // costs nothing at start-up, when it is always empty.
    const qreal widest =
        widestLine_ == 0
            ? 0.0
            : widestLine_ *
                  QFontMetricsF(document()->defaultFont()).horizontalAdvance(QLatin1Char('0'));
    const qreal room = viewport()->width() - 2 * document()->documentMargin();
    setCentred(!tooWideSeen_ && widest <= room);
}

void OutputArea::setCentred(bool centred) {
    QTextOption option = document()->defaultTextOption();
    const Qt::Alignment wanted = centred ? Qt::AlignHCenter : Qt::AlignLeft;
    centred_ = centred;
    if (option.alignment() == wanted)
        return;
    option.setAlignment(wanted);
    // Drops the layout of every line; only the lines in view are laid out again.
    document()->setDefaultTextOption(option);
    if (centred)
        resetLayoutWidth();
}

void OutputArea::resetLayoutWidth() {
    // The plain-text layout widens the document whenever it meets a longer line but never
    // narrows it again once such lines are gone, so the sideways scroll range would outlive
    // them. A change of width is what makes QPlainTextEdit set the layout's width afresh and
    // recompute its scroll ranges; the viewport keeps its real width.
    QResizeEvent widthChanged(size(), QSize());
    QPlainTextEdit::resizeEvent(&widthChanged);
}

} // namespace korvel
