#include "ui/helpwindow/Unit2.h"

#include "ui/app/ApplicationTitle.h"
#include "ui/app/FixedClientSize.h"
#include "ui/app/KorvelAccessibility.h"
#include "ui/app/KorvelFonts.h"
#include "ui/app/MakerInfo.h"
#include "ui/app/WindowPlacement.h"
#include "ui/helpwindow/HelpText.h"
#include "ui/helpwindow/LinkText.h"

#include <QDesktopServices>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace korvel {

TForm2* Form2 = nullptr;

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

// The help window belongs to the main window: no taskbar entry of its own, and it leaves the
// screen when the main window is minimised. On Windows every top-level window with a parent is
// owned by it. X11 knows only the transient-for link (WM_TRANSIENT_FOR), and Qt writes that for
// dialog windows alone; window managers then minimise and restore it with its owner, and
// taskbars list only the owner.
#ifdef Q_OS_WIN
constexpr Qt::WindowType kOwnedWindow = Qt::Window;
#else
constexpr Qt::WindowType kOwnedWindow = Qt::Dialog;
#endif

} // namespace

TForm2::TForm2(QWidget* parent)
    : QWidget(parent, kOwnedWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Помощь"));
    // Closing only hides the window: it is never deleted, and it never ends the program, even
    // when it is the last window on screen.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(SansFont(11));
    resize(kClientSize);
    KeepClientSize(*this, kClientSize);

    // Created in this order so that each lies over the ones before it: the header and the
    // texts are siblings over the help text, not inside its viewport, so they stay in place
    // while the help text scrolls beneath them.
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    PaintTextArea(Memo1);
    // The sunken three-dimensional border of the platform's text areas, two pixels deep: dark
    // above and left, light below and right.
    Memo1->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setReadOnly(true);
    // Read-only, yet with a caret, so the text can be selected and copied from the keyboard.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setFocusPolicy(Qt::StrongFocus);
    Memo1->setPlainText(HelpTextLines().join(u'\n'));
    Memo1->setGeometry(rect());
    Memo1->setAccessibleName(QStringLiteral("текст помощи"));

    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    PaintTextArea(Memo2);
    Memo2->setFrameStyle(QFrame::Box | QFrame::Plain);
    Memo2->setLineWidth(1);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->setReadOnly(true);
    Memo2->setTextInteractionFlags(Qt::NoTextInteraction);
    // No tab stop; a click would focus it, and Memo2Enter passes the focus straight on.
    Memo2->setFocusPolicy(Qt::ClickFocus);
    Memo2->setGeometry(1, 1, 373, 74);
    Memo2->viewport()->setCursor(Qt::ArrowCursor);
    Memo2->setPlainText(HeaderTextLines().join(u'\n'));
    Memo2->setAccessibleName(QStringLiteral("город и дата"));
    FitHeaderLine();

    SText_PName = new QLabel(QString::fromUtf16(kKorvelTitle), this);
    SText_PName->setObjectName(QStringLiteral("SText_PName"));
    QFont nameFont = SerifFont(20);
    nameFont.setBold(true);
    PaintStaticText(SText_PName, kAqua, nameFont);
    // Not sized here: a child that was never resized takes its natural size when the window is
    // first shown, so the name's face is loaded then, not at the program's start.
    SText_PName->move(80, 8);

    SText_Post = new QLabel(QString::fromUtf16(MakerName), this);
    SText_Post->setObjectName(QStringLiteral("SText_Post"));
    MakeLink(SText_Post, QRect(126, 51, 120, 16));

    SText_Site = new QLabel(this);
    SText_Site->setObjectName(QStringLiteral("SText_Site"));
    MakeLink(SText_Site, QRect(106, 32, 160, 16));

    // Key preview: the window sees each key before the focused text area does.
    Memo1->installEventFilter(this);
    Memo2->installEventFilter(this);
    SText_Site->installEventFilter(this);
    SText_Post->installEventFilter(this);

    FormCreate();
}

void TForm2::FormCreate() {
    const QString site = QString::fromUtf16(SiteAddress);
    SText_Site->setText(site);
    SText_Site->setToolTip(QStringLiteral("Посетить сайт:  ") + site);
    SText_Post->setToolTip(QStringLiteral("Написать мне:  ") + QString::fromUtf16(PostAddress));
}

void TForm2::ShowAndRaise() {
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
    Memo1->setFocus(Qt::ActiveWindowFocusReason);
    shownBefore_ = true;
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        FormKeyDown(static_cast<QKeyEvent*>(event));
        break; // the key still goes on to the focused control
    case QEvent::FocusIn:
        if (watched == Memo2)
            Memo2Enter();
        break;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        auto* label = qobject_cast<QLabel*>(watched);
        if (mouse->button() != Qt::LeftButton || label == nullptr ||
            !label->rect().contains(mouse->position().toPoint()))
            break;
        if (label == SText_Site)
            SText_SiteClick();
        else if (label == SText_Post)
            SText_PostClick();
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm2::keyPressEvent(QKeyEvent* event) {
    // Keys that a child passed up were already seen by the filter.
    if (focusWidget() == nullptr || focusWidget() == this)
        FormKeyDown(event);
    QWidget::keyPressEvent(event);
}

void TForm2::FormKeyDown(const QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        close();
}

void TForm2::Memo2Enter() {
    // The header never keeps the focus; the help text's caret and selection stay untouched.
    Memo1->setFocus(Qt::OtherFocusReason);
}

void TForm2::SText_SiteClick() {
    // Whether a browser opened is the system's business: nothing is shown on failure.
    QDesktopServices::openUrl(SiteLink());
}

void TForm2::SText_PostClick() {
    QDesktopServices::openUrl(MailLink(ApplicationTitle()));
}

void TForm2::resizeEvent(QResizeEvent* event) {
    // Maximised, the help text grows with the window; the header and the texts keep their places.
    Memo1->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void TForm2::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange)
        KeepClientSize(*this, kClientSize);
    QWidget::changeEvent(event);
}

// The header's town and date are placed by blanks. The fonts here run wider than the ones the
// layout was drawn for, so the characters are drawn a little closer until the line fits the
// header in one row. (Word spacing would not do: it widens or narrows only one blank of a run.)
void TForm2::FitHeaderLine() {
    const QString line = HeaderTextLines().constLast();
    // The viewport gets its size only when the window is first shown; the frame's inside is
    // known already and is the same with no scroll bars.
    const qreal available = Memo2->contentsRect().width() -
                            2 * Memo2->document()->documentMargin() - Memo2->cursorWidth();
    const auto fitsOneRow = [&](const QFont& font) {
        QTextLayout layout(line, font);
        layout.setTextOption(Memo2->document()->defaultTextOption());
        layout.beginLayout();
        QTextLine row = layout.createLine();
        row.setLineWidth(available);
        layout.endLayout();
        return row.textLength() == line.size();
    };
    QFont font = Memo2->font();
    const qreal natural = QFontMetricsF(font).horizontalAdvance(line);
    qreal spacing =
        natural > available ? -(natural - available) / static_cast<qreal>(line.size()) : 0.0;
    for (int step = 0; step < 40 && !fitsOneRow(font); ++step) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        spacing -= 0.0625;
    }
    Memo2->setFont(font);
}

} // namespace korvel
