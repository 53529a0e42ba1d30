#include "ui/helpwindow/HelpWindow.h"

#include "ui/app/ApplicationTitle.h"
#include "ui/app/MakerInfo.h"
#include "ui/desktop/Accessibility.h"
#include "ui/desktop/FixedClientSize.h"
#include "ui/desktop/PrimarySelection.h"
#include "ui/desktop/WindowPlacement.h"
#include "ui/helpwindow/HelpText.h"
#include "ui/helpwindow/LinkText.h"
#include "ui/look/Fonts.h"
#include "ui/look/Palette.h"

#include <QDesktopServices>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace korvel {

namespace {

constexpr QSize kClientSize(392, 423);

const QColor kTeal(0, 128, 128);
const QColor kYellow(255, 255, 0);
const QColor kLime(0, 255, 0);
const QColor kAqua(0, 255, 255);

void paintTextArea(QPlainTextEdit* memo) {
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Base, kTeal);
    palette.setColor(QPalette::Text, kYellow);
    memo->setPalette(palette);
    memo->setFont(sansFont(13));
}

void paintStaticText(QLabel* label, const QColor& colour, const QFont& font) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, kTeal);
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
}

void makeLink(QLabel* label, const QRect& place) {
    QFont font = sansFont(13);
    font.setUnderline(true);
    paintStaticText(label, kLime, font);
    label->setGeometry(place);
    label->setAlignment(Qt::AlignCenter);
    label->setCursor(Qt::PointingHandCursor);
    label->setToolTipDuration(2500);
    // Heard as a link, described by its hint: where it leads.
    markAsLink(label);
}

} // namespace

// A plain window, never a dialog: window managers keep a dialog above the window it belongs to.
HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Помощь"));
    // Light frames and scroll bar around the fixed colours, whatever the desktop's scheme.
    setPalette(korvelPalette());
    // Closing only hides the window: it is never deleted, and it never ends the program, even
    // when it is the last window on screen.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(sansFont(11));
    resize(kClientSize);
    keepClientSize(*this, kClientSize);
}

void HelpWindow::setVisible(bool visible) {
    // What the window shows is made when it is first shown, so that the program's start, which
    // makes the window, does not pay for it.
    if (visible && helpText_ == nullptr)
        makeContent();
    QWidget::setVisible(visible);
}

void HelpWindow::makeContent() {
    // Created in this order so that each lies over the ones before it: the header and the
    // texts are siblings over the help text, not inside its viewport, so they stay in place
    // while the help text scrolls beneath them.
    helpText_ = new QPlainTextEdit(this);
    helpText_->setObjectName(QStringLiteral("helpText"));
    paintTextArea(helpText_);
    // The sunken three-dimensional border of the platform's text areas, two pixels deep: dark
    // above and left, light below and right.
    helpText_->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    helpText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    helpText_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    helpText_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    helpText_->setReadOnly(true);
    // Read-only, yet with a caret, so the text can be selected and copied from the keyboard.
    helpText_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    helpText_->setFocusPolicy(Qt::StrongFocus);
    helpText_->setPlainText(helpTextLines().join(u'\n'));
    helpText_->setGeometry(rect());
    helpText_->setAccessibleName(QStringLiteral("текст помощи"));
    // "Выделить всё" from its menu offers the text to X11's middle-button paste, as Ctrl+A does.
    helpText_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(helpText_, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        popUpTextMenu(helpText_->createStandardContextMenu(),
                      helpText_->viewport()->mapToGlobal(at), helpText_, [this] {
                          return helpText_->textCursor().selectedText().replace(
                              QChar::ParagraphSeparator, u'\n');
                      });
    });

    headerText_ = new QPlainTextEdit(this);
    headerText_->setObjectName(QStringLiteral("headerText"));
    paintTextArea(headerText_);
    headerText_->setFrameStyle(QFrame::Box | QFrame::Plain);
    headerText_->setLineWidth(1);
    headerText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    headerText_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    headerText_->setReadOnly(true);
    headerText_->setTextInteractionFlags(Qt::NoTextInteraction);
    // No tab stop; a click would focus it, and PassFocusOn hands the focus straight to the help
    // text.
    headerText_->setFocusPolicy(Qt::ClickFocus);
    headerText_->setGeometry(1, 1, 373, 74);
    headerText_->viewport()->setCursor(Qt::ArrowCursor);
    headerText_->setPlainText(headerTextLines().join(u'\n'));
    headerText_->setAccessibleName(QStringLiteral("город и дата"));
    fitHeaderLine();

    titleLabel_ = new QLabel(QString::fromUtf16(kApplicationTitle), this);
    titleLabel_->setObjectName(QStringLiteral("titleLabel"));
    QFont nameFont = serifFont(20);
    nameFont.setBold(true);
    paintStaticText(titleLabel_, kAqua, nameFont);
    // Not sized here: a child that was never resized takes its natural size when the window is
    // first shown, so the name's face is loaded then, not at the program's start.
    titleLabel_->move(80, 8);

    mailLink_ = new QLabel(QString::fromUtf16(kMakerName), this);
    mailLink_->setObjectName(QStringLiteral("mailLink"));
    makeLink(mailLink_, QRect(126, 51, 120, 16));

    siteLink_ = new QLabel(this);
    siteLink_->setObjectName(QStringLiteral("siteLink"));
    makeLink(siteLink_, QRect(106, 32, 160, 16));

    // Key preview: the window sees each key before the focused text area does.
    helpText_->installEventFilter(this);
    headerText_->installEventFilter(this);
    siteLink_->installEventFilter(this);
    mailLink_->installEventFilter(this);

    const QString site = QString::fromUtf16(kSiteAddress);
    siteLink_->setText(site);
    siteLink_->setToolTip(QStringLiteral("Посетить сайт:  ") + site);
    mailLink_->setToolTip(QStringLiteral("Написать мне:  ") + QString::fromUtf16(kPostAddress));
}

void HelpWindow::showAndRaise() {
    if (!shownBefore_)
        moveToDesktopCentre(this);
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    // Some window systems tell the frame only once the window is up; centre again on the
    // real outer size then.
    if (!shownBefore_ && frameGeometry().size() != size())
        moveToDesktopCentre(this);
    raise();
    activateWindow();
    helpText_->setFocus(Qt::ActiveWindowFocusReason);
    shownBefore_ = true;
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        closeOnEscape(static_cast<QKeyEvent*>(event));
        break; // the key still goes on to the focused control
    case QEvent::FocusIn:
        if (watched == headerText_)
            passFocusOn();
        break;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        auto* label = qobject_cast<QLabel*>(watched);
        if (mouse->button() != Qt::LeftButton || label == nullptr ||
            !label->rect().contains(mouse->position().toPoint()))
            break;
        if (label == siteLink_)
            openSite();
        else if (label == mailLink_)
            writeMail();
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
    // Keys that a child passed up were already seen by the filter.
    if (focusWidget() == nullptr || focusWidget() == this)
        closeOnEscape(event);
    QWidget::keyPressEvent(event);
}

void HelpWindow::closeOnEscape(const QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        close();
}

void HelpWindow::passFocusOn() {
    // The header never keeps the focus; the help text's caret and selection stay untouched.
    helpText_->setFocus(Qt::OtherFocusReason);
}

void HelpWindow::openSite() {
    // Whether a browser opened is the system's business: nothing is shown on failure.
    QDesktopServices::openUrl(siteLink());
}

void HelpWindow::writeMail() {
    QDesktopServices::openUrl(mailLink(applicationTitle()));
}

void HelpWindow::resizeEvent(QResizeEvent* event) {
    // Maximised, the help text grows with the window; the header and the texts keep their places.
    if (helpText_ != nullptr)
        helpText_->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void HelpWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange)
        keepClientSize(*this, kClientSize);
    QWidget::changeEvent(event);
}

// The header's town and date are placed by blanks. The fonts here run wider than the ones the
// layout was drawn for, so the characters are drawn a little closer until the line fits the
// header in one row. (Word spacing would not do: it widens or narrows only one blank of a run.)
void HelpWindow::fitHeaderLine() {
    const QString line = headerTextLines().constLast();
    // The viewport gets its size only when the window is first shown; the frame's inside is
    // known already and is the same with no scroll bars.
    const qreal available = headerText_->contentsRect().width() -
                            2 * headerText_->document()->documentMargin() -
                            headerText_->cursorWidth();
    const auto fitsOneRow = [&](const QFont& font) {
        QTextLayout layout(line, font);
        layout.setTextOption(headerText_->document()->defaultTextOption());
        layout.beginLayout();
        QTextLine row = layout.createLine();
        row.setLineWidth(available);
        layout.endLayout();
        return row.textLength() == line.size();
    };
    QFont font = headerText_->font();
    const qreal natural = QFontMetricsF(font).horizontalAdvance(line);
    qreal spacing =
        natural > available ? -(natural - available) / static_cast<qreal>(line.size()) : 0.0;
    for (int step = 0; step < 40 && !fitsOneRow(font); ++step) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        spacing -= 0.0625;
    }
    headerText_->setFont(font);
}

} // namespace korvel
