// The largest batch the count fields allow, 9999 passwords of 9999 characters, held whole.

#include "ui/look/Fonts.h"
#include "ui/mainwindow/OutputArea.h"

#include <QFont>
#include <QString>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace korvel;

class OutputAreaCapacityTest : public QObject {
    Q_OBJECT

private slots:
    void largestBatchIsHeldWhole();
};

void OutputAreaCapacityTest::largestBatchIsHeldWhole() {
    constexpr int kLines = 9999;
    constexpr int kChars = 9999;
    // Each line differs from the next, so a lost, doubled or shifted line shows in the read-back.
    QString text;
    text.reserve(qsizetype(kLines) * (kChars + 1));
    for (int line = 0; line < kLines; ++line) {
        if (line > 0)
            text += QLatin1Char('\n');
        const QString mark = QString::number(line).rightJustified(4, QLatin1Char('0'));
        text += mark;
        text += QString(kChars - 2 * mark.size(), QLatin1Char('a' + line % 26));
        text += mark;
    }

    OutputArea area;
    area.setFont(monoFont(13));
    area.resize(360, 166);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));

    area.showBatch(text);
    QCoreApplication::processEvents();
    QCOMPARE(area.document()->blockCount(), kLines);
    QCOMPARE(area.document()->characterCount(), qsizetype(kLines) * (kChars + 1));
    QCOMPARE(area.document()->lastBlock().text().right(4), QStringLiteral("9998"));
    QCOMPARE(area.textCursor().position(), 0);
    QVERIFY(area.cursorRect().left() >= 0);
    const QString back = area.toPlainText();
    QCOMPARE(back.size(), text.size());
    QVERIFY(back == text); // QCOMPARE would print 200 MB on failure
}

QTEST_MAIN(OutputAreaCapacityTest)
#include "OutputAreaCapacityTest.moc"
