// The failure report and the last net under every event.

#include "ui/app/FailureReport.h"

#include "ui/app/Application.h"
#include "ui/app/ApplicationTitle.h"
#include "ui/dialogs/MessageBox.h"

#include <QCloseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <new>
#include <stdexcept>

using namespace korvel;

namespace {

// One call caught by the message hook: the text and the icon that would have been shown, so tests
// can check a report without a real dialog.
struct Message {
    QString text;
    QMessageBox::Icon icon;
};

// Throws from its close handler, the way a failed save does.
class FailingWindow : public QWidget {
protected:
    // The handler neither accepts nor ignores the event and leaves by an exception, so close()
    // must come back false with the window still shown.
    void closeEvent(QCloseEvent*) override { throw std::runtime_error("Unable to write to /x"); }
};

} // namespace

class FailureReportTest : public QObject {
    Q_OBJECT

    QList<Message> messages_;

private slots:
    // Runs before each test function. It clears the caught messages and installs a hook that
    // stores each report in messages_ instead of showing it. cleanup swaps in an empty function
    // after each test, so no hook holding this is left behind.
    void init() {
        messages_.clear();
        setApplicationTitle(QString::fromUtf16(kApplicationTitle));
        setMessageHook([this](const QString& text, QMessageBox::Icon icon) {
            messages_.append({text, icon});
        });
    }
    void cleanup() { setMessageHook({}); }

    // A full stop is added after letters, digits, '?', ':' and '/', but not after '.', '!', '-',
    // ',', ')' or a blank. The solidus and hyphen rows are the characters on either side of the
    // full stop, and only the solidus gets one.
    void reportText_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "abc"
                                << "abc.";
        QTest::newRow("full stop") << "abc."
                                   << "abc.";
        QTest::newRow("exclamation mark") << "abc!"
                                          << "abc!";
        QTest::newRow("question mark") << "abc?"
                                       << "abc?.";
        QTest::newRow("colon") << "abc:"
                               << "abc:.";
        QTest::newRow("digit") << "abc5"
                               << "abc5.";
        QTest::newRow("solidus, just above the full stop") << "a/"
                                                           << "a/.";
        QTest::newRow("hyphen, just below it") << "a-"
                                               << "a-";
        QTest::newRow("comma") << "a,"
                               << "a,";
        QTest::newRow("closing parenthesis") << "a)"
                                             << "a)";
        QTest::newRow("blank") << "a "
                               << "a ";
        QTest::newRow("Russian letter") << "Ошибка"
                                        << "Ошибка.";
        // Nothing to end, so no stop is added to an empty message.
        QTest::newRow("empty") << ""
                               << "";
    }
    void reportText() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(failureReportText(message), shown);
    }

    // reportFailure formats with the same rule as failureReportText and always uses the Critical
    // icon.
    void report_showsStopIconWithTheText() {
        reportFailure(QStringLiteral("abc"));
        QCOMPARE(messages_.size(), 1);
        QCOMPARE(messages_[0].text, QStringLiteral("abc."));
        QCOMPARE(messages_[0].icon, QMessageBox::Critical);
    }

    // guarded is true when the callable returns and false when it throws. A std::exception is told
    // by its what() text, and anything else, like the int 42, as "Unknown failure.". The call that
    // does not throw reports nothing, hence two messages.
    void guarded_reportsAndSaysSo() {
        QVERIFY(guarded([] {}));
        QVERIFY(!guarded([] { throw std::runtime_error("disk full"); }));
        QVERIFY(!guarded([] { throw 42; }));
        QCOMPARE(messages_.size(), 2);
        QCOMPARE(messages_[0].text, QStringLiteral("disk full."));
        QCOMPARE(messages_[1].text, QStringLiteral("Unknown failure."));
    }

    // No library's own words reach the user: an allocation failure is told as a sentence.
    void outOfMemory_isReportedInTheProgramsWords() {
        // bad_array_new_length derives from bad_alloc, so both give the same fixed sentence, which
        // already ends in a full stop.
        QVERIFY(!guarded([] { throw std::bad_alloc(); }));
        QVERIFY(!guarded([] { throw std::bad_array_new_length(); }));
        QCOMPARE(messages_.size(), 2);
        QCOMPARE(messages_[0].text, QStringLiteral("Не хватает памяти, действие не выполнено."));
        QCOMPARE(messages_[1].text, messages_[0].text);
        QVERIFY(!messages_[0].text.contains(QStringLiteral("bad_alloc")));
    }

    // The 0 ms timer throws inside the event loop. The 10 ms timer can set laterRan only if the
    // loop survived that, and QTRY_VERIFY keeps the loop running until it does or times out.
    void failureInATimer_isReportedAndTheLoopGoesOn() {
        bool laterRan = false;
        QTimer::singleShot(0, [] { throw std::runtime_error("timer failed"); });
        QTimer::singleShot(10, [&] { laterRan = true; });
        QTRY_VERIFY(laterRan);
        QCOMPARE(messages_.size(), 1);
        QCOMPARE(messages_[0].text, QStringLiteral("timer failed."));
    }

    void failureWhileClosing_keepsTheWindowOpen() {
        FailingWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        QCOMPARE(messages_.size(), 1);
        QCOMPARE(messages_[0].text, QStringLiteral("Unable to write to /x."));
    }
};

// The program's own Application is built instead of using QTEST_MAIN, so the timer and closing
// tests get their events through it.
int main(int argc, char* argv[]) {
    Application app(argc, argv);
    FailureReportTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FailureReportTest.moc"
