#include "ui/helpwindow/HelpWindow.h"

#include "ui/app/ApplicationTitle.h"
#include "ui/app/MakerInfo.h"
#include "ui/desktop/FixedClientSize.h"
#include "ui/desktop/KorvelAccessibility.h"
#include "ui/desktop/PrimarySelection.h"
#include "ui/desktop/WindowPlacement.h"
#include "ui/helpwindow/HelpText.h"
#include "ui/helpwindow/LinkText.h"
#include "ui/look/KorvelFonts.h"
#include "ui/look/KorvelPalette.h"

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

void PaintTextArea(QPlainTextEdit* memo) {
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Base, kTeal);
    palette.setColor(QPalette::Text, kYellow);
    memo->setPalette(palette);
    memo->setFont(SansFont(13));
}

void PaintStaticText(QLabel* label, const QColor& colour, const QFont& font) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, kTeal);
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
}

void MakeLink(QLabel* label, const QRect& place) {
    QFont font = SansFont(13);
    font.setUnderline(true);
    PaintStaticText(label, kLime, font);
    label->setGeometry(place);
    label->setAlignment(Qt::AlignCenter);
    label->setCursor(Qt::PointingHandCursor);
    label->setToolTipDuration(2500);
    // Heard as a link, described by its hint: where it leads.
    MarkAsLink(label);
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
    setPalette(KorvelPalette());
    // Closing only hides the window: it is never deleted, and it never ends the program, even
    // when it is the last window on screen.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(SansFont(11));
    resize(kClientSize);
    KeepClientSize(*this, kClientSize);
}

void HelpWindow::setVisible(bool visible) {
    // What the window shows is made when it is first shown, so that the program's start, which
    // makes the window, does not pay for it.
    if (visible && helpText == nullptr)
        MakeContent();
    QWidget::setVisible(visible);
}

void HelpWindow::MakeContent() {
    // Created in this order so that each lies over the ones before it: the header and the
    // texts are siblings over the help text, not inside its viewport, so they stay in place
    // while the help text scrolls beneath them.
    helpText = new QPlainTextEdit(this);
    helpText->setObjectName(QStringLiteral("helpText"));
    PaintTextArea(helpText);
    // The sunken three-dimensional border of the platform's text areas, two pixels deep: dark
    // above and left, light below and right.
    helpText->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    helpText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    helpText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    helpText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    helpText->setReadOnly(true);
    // Read-only, yet with a caret, so the text can be selected and copied from the keyboard.
    helpText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    helpText->setFocusPolicy(Qt::StrongFocus);
    helpText->setPlainText(HelpTextLines().join(u'\n'));
    helpText->setGeometry(rect());
    helpText->setAccessibleName(QStringLiteral("текст помощи"));
    // "Выделить всё" from its menu offers the text to X11's middle-button paste, as Ctrl+A does.
    helpText->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(helpText, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        PopUpTextMenu(helpText->createStandardContextMenu(), helpText->viewport()->mapToGlobal(at),
                      helpText, [this] {
                          return helpText->textCursor().selectedText().replace(
                              QChar::ParagraphSeparator, u'\n');
                      });
    });

    headerText = new QPlainTextEdit(this);
    headerText->setObjectName(QStringLiteral("headerText"));
    PaintTextArea(headerText);
    headerText->setFrameStyle(QFrame::Box | QFrame::Plain);
    headerText->setLineWidth(1);
    headerText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    headerText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    headerText->setReadOnly(true);
    headerText->setTextInteractionFlags(Qt::NoTextInteraction);
    // No tab stop; a click would focus it, and PassFocusOn hands the focus straight to the help
    // text.
    headerText->setFocusPolicy(Qt::ClickFocus);
    headerText->setGeometry(1, 1, 373, 74);
    headerText->viewport()->setCursor(Qt::ArrowCursor);
    headerText->setPlainText(HeaderTextLines().join(u'\n'));
    headerText->setAccessibleName(QStringLiteral("город и дата"));
    FitHeaderLine();

    titleLabel = new QLabel(QString::fromUtf16(kKorvelTitle), this);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    QFont nameFont = SerifFont(20);
    nameFont.setBold(true);
    PaintStaticText(titleLabel, kAqua, nameFont);
    // Not sized here: a child that was never resized takes its natural size when the window is
    // first shown, so the name's face is loaded then, not at the program's start.
    titleLabel->move(80, 8);

    mailLink = new QLabel(QString::fromUtf16(MakerName), this);
    mailLink->setObjectName(QStringLiteral("mailLink"));
    MakeLink(mailLink, QRect(126, 51, 120, 16));

    siteLink = new QLabel(this);
    siteLink->setObjectName(QStringLiteral("siteLink"));
    MakeLink(siteLink, QRect(106, 32, 160, 16));

    // Key preview: the window sees each key before the focused text area does.
    helpText->installEventFilter(this);
    headerText->installEventFilter(this);
    siteLink->installEventFilter(this);
    mailLink->installEventFilter(this);

    const QString site = QString::fromUtf16(SiteAddress);
    siteLink->setText(site);
    siteLink->setToolTip(QStringLiteral("Посетить сайт:  ") + site);
    mailLink->setToolTip(QStringLiteral("Написать мне:  ") + QString::fromUtf16(PostAddress));
}

void HelpWindow::ShowAndRaise() {
    if (!shownBefore_)
        MoveToDesktopCentre(this);
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    // Some window systems tell the frame only once the window is up; centre again on the
    // real outer size then.
    if (!shownBefore_ && frameGeometry().size() != size())
        MoveToDesktopCentre(this);
    raise();
    activateWindow();
    helpText->setFocus(Qt::ActiveWindowFocusReason);
    shownBefore_ = true;
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        CloseOnEscape(static_cast<QKeyEvent*>(event));
        break; // the key still goes on to the focused control
    case QEvent::FocusIn:
        if (watched == headerText)
            PassFocusOn();
        break;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        auto* label = qobject_cast<QLabel*>(watched);
        if (mouse->button() != Qt::LeftButton || label == nullptr ||
            !label->rect().contains(mouse->position().toPoint()))
            break;
        if (label == siteLink)
            OpenSite();
        else if (label == mailLink)
            WriteMail();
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
        CloseOnEscape(event);
    QWidget::keyPressEvent(event);
}

void HelpWindow::CloseOnEscape(const QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        close();
}

void HelpWindow::PassFocusOn() {
    // The header never keeps the focus; the help text's caret and selection stay untouched.
    helpText->setFocus(Qt::OtherFocusReason);
}

void HelpWindow::OpenSite() {
    // Whether a browser opened is the system's business: nothing is shown on failure.
    QDesktopServices::openUrl(SiteLink());
}

void HelpWindow::WriteMail() {
    QDesktopServices::openUrl(MailLink(ApplicationTitle()));
}

void HelpWindow::resizeEvent(QResizeEvent* event) {
    // Maximised, the help text grows with the window; the header and the texts keep their places.
    if (helpText != nullptr)
        helpText->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void HelpWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange)
        KeepClientSize(*this, kClientSize);
    QWidget::changeEvent(event);
}

// The header's town and date are placed by blanks. The fonts here run wider than the ones the
// layout was drawn for, so the characters are drawn a little closer until the line fits the
// header in one row. (Word spacing would not do: it widens or narrows only one blank of a run.)
void HelpWindow::FitHeaderLine() {
    const QString line = HeaderTextLines().constLast();
    // The viewport gets its size only when the window is first shown; the frame's inside is
    // known already and is the same with no scroll bars.
    const qreal available = headerText->contentsRect().width() -
                            2 * headerText->document()->documentMargin() -
                            headerText->cursorWidth();
    const auto fitsOneRow = [&](const QFont& font) {
        QTextLayout layout(line, font);
        layout.setTextOption(headerText->document()->defaultTextOption());
        layout.beginLayout();
        QTextLine row = layout.createLine();
        row.setLineWidth(available);
        layout.endLayout();
        return row.textLength() == line.size();
    };
    QFont font = headerText->font();
    const qreal natural = QFontMetricsF(font).horizontalAdvance(line);
    qreal spacing =
        natural > available ? -(natural - available) / static_cast<qreal>(line.size()) : 0.0;
    for (int step = 0; step < 40 && !fitsOneRow(font); ++step) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        spacing -= 0.0625;
    }
    headerText->setFont(font);
}

} // namespace korvel
