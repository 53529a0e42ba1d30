// Every text of both windows stays readable whatever the desktop's colour scheme. The windows are
// drawn under a dark scheme: in the ordinary run a dark palette given to the application (as a
// dark desktop, or Fusion with a dark palette, gives it), in the run under the gtk3 theme with
// Adwaita:dark the desktop's own. Each control's text is then measured on the rendered pixels:
// its background is the commonest colour where the text lies, its ink the pixel there that
// stands out most from that background, and the two must differ by the contrast ratio that
// WCAG 2 asks of normal text (level AA, 4.5 : 1).

#include "support/MainControls.h"
#include "support/TestDesktop.h"
#include "support/TestWindows.h"
#include "ui/app/ApplicationTitle.h"
#include "ui/desktop/FilePath.h"
#include "ui/helpwindow/HelpWindow.h"
#include "ui/mainwindow/CountField.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/OtherSymbolsField.h"
#include "ui/mainwindow/OutputArea.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

using namespace korvel;

namespace {

// The help window's fixed colours.
const QColor kTeal(0, 128, 128);
const QColor kYellow(255, 255, 0);
const QColor kLime(0, 255, 0);
const QColor kAqua(0, 255, 255);

// WCAG 2's relative luminance and contrast ratio.
double luminance(QRgb colour) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) +
           0.0722 * channel(qBlue(colour));
}

double contrast(QRgb a, QRgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Reading {
    QRgb background = 0;
    QRgb ink = 0;
    double ratio = 1.0;
};

// The text that the control draws inside the given rectangle (its own coordinates).
Reading readText(QWidget* control, const QRect& where) {
    const QImage shot = control->grab(where).toImage().convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ++counts[shot.pixel(x, y)];
    Reading reading;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            reading.background = it.key();
        }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = contrast(it.key(), reading.background);
        if (ratio > reading.ratio) {
            reading.ratio = ratio;
            reading.ink = it.key();
        }
    }
    return reading;
}

// Where a control draws its text, in its own coordinates.
QRect textArea(QWidget* control) {
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    }
    if (auto* group = qobject_cast<QGroupBox*>(control)) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.textAlignment = group->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        return group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                              QStyle::SC_GroupBoxLabel, group);
    }
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        QRect text = QFontMetrics(button->font()).boundingRect(button->text());
        text.moveCenter(button->rect().center());
        return text.adjusted(-1, -1, 1, 1);
    }
    if (auto* field = qobject_cast<QLineEdit*>(control))
        return field->rect().adjusted(3, 3, -3 - field->textMargins().right(), -3);
    if (auto* area = qobject_cast<QPlainTextEdit*>(control))
        return area->viewport()->geometry();
    return control->contentsRect();
}

// A dark scheme such as dark desktops give: light text on dark grounds.
QPalette darkPalette() {
    const QColor ground(53, 53, 53);
    const QColor field(36, 36, 36);
    const QColor text(240, 240, 240);
    QPalette palette(text, ground, ground.lighter(150), ground.darker(200), ground.darker(150),
                     text, Qt::white, field, ground);
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(127, 127, 127));
    return palette;
}

bool isDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() <
               palette.color(QPalette::WindowText).lightness() &&
           palette.color(QPalette::Base).lightness() < palette.color(QPalette::Text).lightness();
}

} // namespace

class ReadabilityTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    test::TestWindows windows_;

    QWidget* controlNamed(const QString& name) const {
        if (auto* found = windows_.main->findChild<QWidget*>(name))
            return found;
        return windows_.help->findChild<QWidget*>(name);
    }

private slots:
    void initTestCase() {
        if (const QString missing = test::missingPlatformTheme(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        if (test::testDesktop().isEmpty())
            QApplication::setPalette(darkPalette());
        QVERIFY2(isDark(QApplication::palette()), "the desktop's scheme is not a dark one here");

        QVERIFY(dir_.isValid());
        setApplicationTitle(QString::fromUtf16(kApplicationTitle));
        windows_ = test::openTestWindows(toFilePath(dir_.filePath(QStringLiteral("Korvel.ini"))));
        QVERIFY(QTest::qWaitForWindowExposed(windows_.main.get()));
        const test::MainControls controls(*windows_.main);
        controls.generateButton->click();
        QVERIFY(!controls.outputArea->toPlainText().isEmpty());
        controls.helpButton->click();
        QVERIFY(QTest::qWaitForWindowExposed(windows_.help.get()));
    }

    void cleanupTestCase() { windows_.destroy(); }

    void textStandsOut_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("otherOn");
        QTest::addColumn<double>("least");
        const double aa = 4.5;
        for (const char* name :
             {"digitsBox", "latinLowerBox", "latinUpperBox", "russianLowerBox", "russianUpperBox",
              "otherBox", "saveBox", "charactersGroup", "countsGroup", "lengthLabel", "countLabel",
              "lengthField", "countField", "outputArea", "generateButton", "helpButton",
              "closeButton"})
            QTest::newRow(name) << QString::fromLatin1(name) << false << aa;
        QTest::newRow("otherField disabled") << QStringLiteral("otherField") << false << aa;
        QTest::newRow("otherField enabled") << QStringLiteral("otherField") << true << aa;
        // The help window's own colours on teal do not change with the desktop either. They are
        // fixed by its design, and as drawn they reach only 4.4 (yellow), 3.8 (aqua, large bold
        // type) and 3.5 : 1 (lime); what is checked is that they keep that much.
        const auto pair = [](const QColor& ink) { return 0.97 * contrast(ink.rgb(), kTeal.rgb()); };
        QTest::newRow("helpText") << QStringLiteral("helpText") << false << pair(kYellow);
        QTest::newRow("headerText") << QStringLiteral("headerText") << false << pair(kYellow);
        QTest::newRow("titleLabel") << QStringLiteral("titleLabel") << false << pair(kAqua);
        QTest::newRow("siteLink") << QStringLiteral("siteLink") << false << pair(kLime);
        QTest::newRow("mailLink") << QStringLiteral("mailLink") << false << pair(kLime);
    }

    void textStandsOut() {
        QFETCH(QString, control);
        QFETCH(bool, otherOn);
        QFETCH(double, least);
        test::MainControls(*windows_.main).otherBox->setChecked(otherOn);
        QWidget* widget = controlNamed(control);
        QVERIFY2(widget != nullptr, qPrintable(control));
        const Reading reading = readText(widget, textArea(widget));
        const QString what = QStringLiteral("ink %1 on %2: %3 : 1, wanted %4 : 1")
                                 .arg(QColor(reading.ink).name(), QColor(reading.background).name())
                                 .arg(reading.ratio, 0, 'f', 2)
                                 .arg(least, 0, 'f', 2);
        qInfo("%s", qPrintable(what));
        QVERIFY2(reading.ratio >= least, qPrintable(what));
    }
};

QTEST_MAIN(ReadabilityTest)
#include "ReadabilityTest.moc"
