#include "ui/helpwindow/HelpWindow.h"

#include "support/UrlCatcher.h"
#include "ui/app/ApplicationTitle.h"
#include "ui/desktop/WindowPlacement.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

using namespace korvel;

class HelpWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void linkClicks_data();
    void linkClicks();
    void captionsAndHintsKeepCapitals();
    void escapeHides_data();
    void escapeHides();
    void otherKeysReachHelpText_data();
    void otherKeysReachHelpText();
    void closeOnlyHides_data();
    void closeOnlyHides();
    void contentMadeAtFirstShowing_data();
    void contentMadeAtFirstShowing();
    void firstShowingCentredWithCaretAtStart();
    void laterShowingKeepsPlaceAndText_data();
    void laterShowingKeepsPlaceAndText();
    void clickIntoHeaderLeavesCaretInHelpText();
    void headerLineFitsOneRow();
    void maximisedHelpTextGrowsUnderFixedHeader();
    void plainWindowWithItsButtons();
    void helpTextHasSunkenBorder();

private:
    template <typename T> T* child(const char* name) const {
        T* found = form_->findChild<T*>(QLatin1String(name));
        if (found == nullptr)
            qFatal("no child %s", name);
        return found;
    }
    void showActive() {
        form_->showAndRaise();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }

    UrlCatcher catcher_;
    std::unique_ptr<HelpWindow> form_;
};

void HelpWindowTest::initTestCase() {
    setApplicationTitle(QString::fromUtf16(kApplicationTitle));
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher_, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher_, "open");
}

void HelpWindowTest::cleanupTestCase() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
}

void HelpWindowTest::init() {
    catcher_.opened.clear();
    form_ = std::make_unique<HelpWindow>();
}

void HelpWindowTest::cleanup() {
    form_.reset();
    setApplicationTitle(QString::fromUtf16(kApplicationTitle));
}

void HelpWindowTest::linkClicks_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected"); // empty: nothing opened
    QTest::addColumn<QString>("subject");

    const QString title = QString::fromUtf16(kApplicationTitle);
    QTest::newRow("site") << "siteLink" << Qt::LeftButton << title << "http://korvel.example.org"
                          << QString();
    QTest::newRow("mail") << "mailLink" << Qt::LeftButton << title
                          << "mailto:support@korvel.example.org?subject=Korvel  ver 1.0" << title;
    // The subject is the title at the moment of the click, not at the window's creation.
    QTest::newRow("mail, title changed later")
        << "mailLink" << Qt::LeftButton << QStringLiteral("Korvel  ver 2.0")
        << "mailto:support@korvel.example.org?subject=Korvel  ver 2.0"
        << QStringLiteral("Korvel  ver 2.0");
    QTest::newRow("site, right button")
        << "siteLink" << Qt::RightButton << title << QString() << QString();
    QTest::newRow("mail, middle button")
        << "mailLink" << Qt::MiddleButton << title << QString() << QString();
}

void HelpWindowTest::linkClicks() {
    QFETCH(QString, link);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QString, title);
    QFETCH(QString, expected);
    QFETCH(QString, subject);

    showActive();
    setApplicationTitle(title);
    QTest::mouseClick(child<QLabel>(qPrintable(link)), button);
    if (expected.isEmpty()) {
        QVERIFY(catcher_.opened.isEmpty());
        return;
    }
    QCOMPARE(catcher_.opened.size(), 1);
    const QUrl url = catcher_.opened.first();
    QCOMPARE(url.toString(), expected);
    if (!subject.isEmpty())
        QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 subject);
    QVERIFY(form_->isVisible()); // nothing of its own happens to the window
}

void HelpWindowTest::captionsAndHintsKeepCapitals() {
    showActive();
    QCOMPARE(form_->windowTitle(), QStringLiteral("Помощь"));
    QCOMPARE(child<QLabel>("titleLabel")->text(), QStringLiteral("Korvel  ver 1.0"));
    auto* site = child<QLabel>("siteLink");
    auto* post = child<QLabel>("mailLink");
    QCOMPARE(site->text(), QStringLiteral("Korvel.Example.org"));
    QCOMPARE(site->toolTip(), QStringLiteral("Посетить сайт:  Korvel.Example.org"));
    QCOMPARE(post->text(), QStringLiteral("Korvel Team"));
    QCOMPARE(post->toolTip(), QStringLiteral("Написать мне:  Support@Korvel.Example.org"));
    QCOMPARE(site->toolTipDuration(), 2500);
    QCOMPARE(post->toolTipDuration(), 2500);
}

void HelpWindowTest::escapeHides_data() {
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("noFocus");

    QTest::newRow("Escape") << Qt::KeyboardModifiers() << "helpText" << false;
    QTest::newRow("Shift+Escape") << Qt::KeyboardModifiers(Qt::ShiftModifier) << "helpText"
                                  << false;
    QTest::newRow("Ctrl+Escape") << Qt::KeyboardModifiers(Qt::ControlModifier) << "helpText"
                                 << false;
    QTest::newRow("Alt+Escape") << Qt::KeyboardModifiers(Qt::AltModifier) << "helpText" << false;
    QTest::newRow("Ctrl+Shift+Escape")
        << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) << "helpText" << false;
    QTest::newRow("Escape to the header") << Qt::KeyboardModifiers() << "headerText" << false;
    QTest::newRow("Escape, no control focused") << Qt::KeyboardModifiers() << "helpWindow" << true;
}

void HelpWindowTest::escapeHides() {
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, target);
    QFETCH(bool, noFocus);
    showActive();
    if (noFocus)
        child<QPlainTextEdit>("helpText")->clearFocus();
    QWidget* receiver = target == QLatin1String("helpWindow")
                            ? static_cast<QWidget*>(form_.get())
                            : static_cast<QWidget*>(child<QPlainTextEdit>(qPrintable(target)));
    QTest::keyClick(receiver, Qt::Key_Escape, modifiers);
    QVERIFY(!form_->isVisible());
}

void HelpWindowTest::otherKeysReachHelpText_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("selects");

    QTest::newRow("Down") << int(Qt::Key_Down) << Qt::KeyboardModifiers() << false;
    QTest::newRow("Ctrl+End") << int(Qt::Key_End) << Qt::KeyboardModifiers(Qt::ControlModifier)
                              << false;
    QTest::newRow("Shift+Down") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                << true;
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ControlModifier) << true;
}

void HelpWindowTest::otherKeysReachHelpText() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, selects);
    showActive();
    auto* memo = child<QPlainTextEdit>("helpText");
    QCOMPARE(QApplication::focusWidget(), memo);
    const QString text = memo->toPlainText();
    QTest::keyClick(memo, Qt::Key(key), modifiers);
    QVERIFY(form_->isVisible());
    QVERIFY(memo->textCursor().position() > 0);
    QCOMPARE(memo->textCursor().hasSelection(), selects);
    QCOMPARE(memo->toPlainText(), text); // read-only all the same
}

void HelpWindowTest::closeOnlyHides_data() {
    QTest::addColumn<bool>("owned");
    QTest::addColumn<bool>("mainWindowVisible");
    QTest::newRow("on its own") << false << false;
    QTest::newRow("owned by the main window") << true << true;
    QTest::newRow("owned by a hidden main window") << true << false;
}

// Closed while the application's event loop runs, as a user would close it: the loop must go
// on until the test itself ends it.
void HelpWindowTest::closeOnlyHides() {
    QFETCH(bool, owned);
    QFETCH(bool, mainWindowVisible);
    QWidget mainWindow;
    if (mainWindowVisible)
        mainWindow.show();
    // As start-up makes it when owned: a window of its own, deleted with the main window.
    QPointer<HelpWindow> help = owned ? new HelpWindow(&mainWindow) : form_.get();
    QVERIFY(help->isWindow());
    help->showAndRaise();
    QVERIFY(QTest::qWaitForWindowExposed(help.data()));

    QTimer::singleShot(0, help.data(), [&help] { QVERIFY(help->close()); });
    QTimer::singleShot(300, qApp, [] { QCoreApplication::exit(7); });
    QCOMPARE(QCoreApplication::exec(), 7);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QVERIFY(!help.isNull());
    QVERIFY(!help->isVisible());
    QCOMPARE(mainWindow.isVisible(), mainWindowVisible);
}

void HelpWindowTest::contentMadeAtFirstShowing_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Help") << "ShowAndRaise";
    QTest::newRow("shown") << "show";
    QTest::newRow("shown maximised") << "showMaximized";
}

// Start-up makes the window beside the main window, but what it shows only when it is first
// shown, so that the program's start does not pay for it. However it is shown, it is whole.
void HelpWindowTest::contentMadeAtFirstShowing() {
    QFETCH(QString, how);
    QVERIFY(form_->findChildren<QWidget*>().isEmpty());
    if (how == QLatin1String("ShowAndRaise"))
        form_->showAndRaise();
    else if (how == QLatin1String("show"))
        form_->show();
    else
        form_->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    for (const char* name : {"helpText", "headerText", "titleLabel", "siteLink", "mailLink"})
        QVERIFY2(child<QWidget>(name)->isVisible(), name);
    QCOMPARE(child<QPlainTextEdit>("helpText")->document()->blockCount(), 44);
    QCOMPARE(child<QPlainTextEdit>("helpText")->geometry(), form_->rect());
    QCOMPARE(child<QLabel>("siteLink")->text(), QStringLiteral("Korvel.Example.org"));
}

void HelpWindowTest::firstShowingCentredWithCaretAtStart() {
    showActive();
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    QCOMPARE(form_->frameGeometry().topLeft(),
             centredOnDesktop(desktop, form_->frameGeometry().size()));
    auto* memo = child<QPlainTextEdit>("helpText");
    QCOMPARE(QApplication::focusWidget(), memo);
    QCOMPARE(memo->textCursor().position(), 0);
    QCOMPARE(memo->verticalScrollBar()->value(), 0);
    // Every line of the help text is a line of the text area, the empty ones at the end too.
    QCOMPARE(memo->document()->blockCount(), 44);
    QCOMPARE(form_->size(), QSize(392, 423));
    // The product name is measured only when the window is shown; it must be shown whole.
    const auto* name = child<QLabel>("titleLabel");
    QCOMPARE(name->pos(), QPoint(80, 8));
    QVERIFY(name->width() >= QFontMetrics(name->font()).horizontalAdvance(name->text()));
    QVERIFY(name->height() >= QFontMetrics(name->font()).height());
}

void HelpWindowTest::laterShowingKeepsPlaceAndText_data() {
    QTest::addColumn<QString>("between");
    QTest::newRow("shown again while open") << "nothing";
    QTest::newRow("closed and shown again") << "close";
    QTest::newRow("minimised and shown again") << "minimise";
}

void HelpWindowTest::laterShowingKeepsPlaceAndText() {
    QFETCH(QString, between);
    showActive();
    auto* memo = child<QPlainTextEdit>("helpText");
    // The user moves the window, scrolls and selects a word.
    const QPoint moved = form_->pos() + QPoint(37, -21);
    form_->move(moved);
    QTRY_COMPARE(form_->pos(), moved);
    QVERIFY(memo->verticalScrollBar()->maximum() > 3);
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(120);
    cursor.setPosition(131, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    memo->verticalScrollBar()->setValue(3);
    const int scroll = memo->verticalScrollBar()->value();

    if (between == QLatin1String("close")) {
        form_->close();
        QVERIFY(!form_->isVisible());
    } else if (between == QLatin1String("minimise")) {
        form_->showMinimized();
        QTRY_VERIFY(form_->isMinimized());
    }
    form_->showAndRaise();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QVERIFY(form_->isVisible() && !form_->isMinimized());
    QCOMPARE(form_->pos(), moved);
    QCOMPARE(memo->verticalScrollBar()->value(), scroll);
    QCOMPARE(memo->textCursor().anchor(), 120);
    QCOMPARE(memo->textCursor().position(), 131);
    QCOMPARE(QApplication::focusWidget(), memo);
}

void HelpWindowTest::clickIntoHeaderLeavesCaretInHelpText() {
    showActive();
    auto* memo = child<QPlainTextEdit>("helpText");
    auto* header = child<QPlainTextEdit>("headerText");
    QVERIFY(!(header->focusPolicy() & Qt::TabFocus));
    QCOMPARE(header->viewport()->cursor().shape(), Qt::ArrowCursor);

    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(200);
    cursor.setPosition(190, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(60, 40));
    QCOMPARE(QApplication::focusWidget(), memo);
    QCOMPARE(memo->textCursor().anchor(), 200);
    QCOMPARE(memo->textCursor().position(), 190);

    // Tabbing never leaves the help text either.
    QTest::keyClick(memo, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), memo);
}

// The town and the date are placed by blanks on one row, level with the maker's-name link;
// wrapped, the date would drop out of the header's four rows.
void HelpWindowTest::headerLineFitsOneRow() {
    showActive();
    auto* header = child<QPlainTextEdit>("headerText");
    const QTextBlock line = header->document()->lastBlock();
    QCOMPARE(header->document()->blockCount(), 4);
    QVERIFY(line.layout() != nullptr);
    QCOMPARE(line.layout()->lineCount(), 1);
    const QRect row = header->cursorRect(QTextCursor(line));
    QVERIFY2(row.bottom() <= header->viewport()->height(), "the header line is cut off");
    const QRect link = child<QLabel>("mailLink")->geometry();
    const int rowMiddle = header->viewport()->mapTo(form_.get(), row.center()).y();
    QVERIFY2(rowMiddle >= link.top() && rowMiddle <= link.bottom(),
             qPrintable(QString::number(rowMiddle)));
    // The town to the left of the link, the date to the right of it.
    const auto xAt = [&](int column) {
        QTextCursor at(line);
        at.setPosition(line.position() + column);
        return header->viewport()->mapTo(form_.get(), header->cursorRect(at).topLeft()).x();
    };
    QVERIFY2(xAt(16) < link.left(), qPrintable(QString::number(xAt(16))));
    QVERIFY2(xAt(85) > link.right(), qPrintable(QString::number(xAt(85))));
    QVERIFY2(xAt(96) <= header->geometry().right(), qPrintable(QString::number(xAt(96))));
}

void HelpWindowTest::maximisedHelpTextGrowsUnderFixedHeader() {
    showActive();
    auto* memo = child<QPlainTextEdit>("helpText");
    auto* header = child<QPlainTextEdit>("headerText");
    const QRect headerPlace = header->geometry();
    const QRect linkPlace = child<QLabel>("siteLink")->geometry();
    QCOMPARE(memo->geometry(), form_->rect());
    // In its normal state the window cannot be dragged to another size: Windows gives it a frame
    // without a sizing border, other window systems equal minimum and maximum sizes.
    QCOMPARE(form_->size(), QSize(392, 423));
    if (QGuiApplication::platformName() == QLatin1String("windows")) {
        QVERIFY(form_->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
    } else {
        QCOMPARE(form_->minimumSize(), QSize(392, 423));
        QCOMPARE(form_->maximumSize(), QSize(392, 423));
    }

    form_->showMaximized();
    QTRY_VERIFY(form_->width() > 392 && form_->height() > 423);
    QCOMPARE(memo->geometry(), form_->rect());
    QCOMPARE(header->geometry(), headerPlace);
    QCOMPARE(child<QLabel>("siteLink")->geometry(), linkPlace);

    form_->showNormal();
    QTRY_COMPARE(form_->size(), QSize(392, 423));
    QCOMPARE(memo->geometry(), form_->rect());
    if (QGuiApplication::platformName() != QLatin1String("windows"))
        QCOMPARE(form_->maximumSize(), QSize(392, 423));
}

// A plain window, never a dialog: window managers keep a dialog above the window it belongs to
// (on X11 Qt marks it transient for that window). The application's hidden window keeps the two
// windows together instead (tests/ui/app/ApplicationWindowTest.cpp; the stacking itself under
// openbox in tests/e2e/windows.sh).
void HelpWindowTest::plainWindowWithItsButtons() {
    showActive();
    QVERIFY(form_->isWindow());
    QCOMPARE(form_->windowType(), Qt::Window);
    // A window with a title, system menu, minimise, maximise and close.
    const Qt::WindowFlags flags = form_->windowFlags();
    for (Qt::WindowType hint :
         {Qt::WindowTitleHint, Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
          Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint})
        QVERIFY2(flags.testFlag(hint), qPrintable(QString::number(int(hint), 16)));
}

// The help text has a sunken three-dimensional border: two pixels, dark above and
// left, light below and right (not a flat line of one colour all round).
void HelpWindowTest::helpTextHasSunkenBorder() {
    showActive();
    auto* memo = child<QPlainTextEdit>("helpText");
    QCOMPARE(memo->frameWidth(), 2);
    const QImage shot = memo->grab().toImage();
    const int w = shot.width();
    const int h = shot.height();
    // Sampled away from the header area, which lies over the top of the text: the left and the
    // right edge at mid height, the bottom edge left of the scroll bar.
    for (int depth = 0; depth < 2; ++depth) {
        const int left = qGray(shot.pixel(depth, h / 2));
        const int right = qGray(shot.pixel(w - 1 - depth, h / 2));
        const int bottom = qGray(shot.pixel(w / 4, h - 1 - depth));
        QVERIFY2(
            left < right,
            qPrintable(
                QStringLiteral("depth %1: left %2, right %3").arg(depth).arg(left).arg(right)));
        QVERIFY2(
            left < bottom,
            qPrintable(
                QStringLiteral("depth %1: left %2, bottom %3").arg(depth).arg(left).arg(bottom)));
    }
    // The outer ring lighter than the inner one above and left: a sunken panel's shading.
    QVERIFY(qGray(shot.pixel(0, h / 2)) > qGray(shot.pixel(1, h / 2)));
}

QTEST_MAIN(HelpWindowTest)
#include "HelpWindowTest.moc"
