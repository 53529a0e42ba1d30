// The application object as the program builds it (Application), given a command line full
// of Qt's own options: none may take effect. Also Qt's Russian texts, and the end of a desktop
// session delivered as the platform delivers it.

#include "ui/app/Application.h"

#include "support/MainControls.h"
#include "ui/app/ApplicationTitle.h"
#include "ui/desktop/FilePath.h"
#include "ui/desktop/PlatformTranslations.h"
#include "ui/desktop/SessionEnd.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/helpwindow/HelpWindow.h"
#include "ui/mainwindow/CountField.h"
#include "ui/mainwindow/MainWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

#include <filesystem>
#include <memory>

using namespace korvel;

namespace {

QString programPath;

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// A menu's entries as they read, without accelerator marks and shortcuts.
QStringList entryTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions())
        if (!action->isSeparator())
            texts.append(action->text().remove(u'&').section(u'\t', 0, 0));
    return texts;
}

bool allCyrillic(const QStringList& texts) {
    static const QRegularExpression kCyrillicWord(QStringLiteral("^[\\x{0400}-\\x{04FF} .]+$"));
    for (const QString& text : texts)
        if (!kCyrillicWord.match(text).hasMatch())
            return false;
    return !texts.isEmpty();
}

} // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void init() { setApplicationTitle(QString::fromUtf16(kApplicationTitle)); }

    // Qt's own options on the command line change nothing: Qt saw only the program's name.
    void commandLineIsIgnored() {
        QCOMPARE(QCoreApplication::arguments(), QStringList{programPath});
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
        QVERIFY(!qApp->isSessionRestored());
        QCOMPARE(qApp->styleSheet(), QString());
    }

    // Desktops put the windows with their launcher by the desktop entry's name (Wayland's
    // application id is the desktop file name) and, on X11, by the window class, which is the
    // application's name, against the entry's StartupWMClass (e2e.windows reads the class from
    // the real windows).
    void namesItsDesktopEntry() {
        QFile entry(QStringLiteral(KORVEL_DESKTOP_ENTRY));
        QVERIFY2(entry.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(entry.fileName()));
        QCOMPARE(QGuiApplication::desktopFileName() + QStringLiteral(".desktop"),
                 QFileInfo(entry).fileName());
        QString windowClass;
        while (!entry.atEnd()) {
            const QString line = QString::fromUtf8(entry.readLine()).trimmed();
            if (line.startsWith(QLatin1String("StartupWMClass=")))
                windowClass = line.section(u'=', 1);
        }
        QCOMPARE(QCoreApplication::applicationName(), windowClass);
    }

    // Qt's texts in Russian, whatever the system's language (the tests run in the C locale).
    void platformTextsAreRussian() {
        const QString catalogue = QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                                      .filePath(QStringLiteral("qtbase_ru.qm"));
        QVERIFY2(QFile::exists(catalogue),
                 qPrintable(catalogue + QStringLiteral(" is missing: scripts/deps.sh installs "
                                                       "qt6-translations-l10n")));

        QLineEdit field(QStringLiteral("abc"));
        field.selectAll();
        const std::unique_ptr<QMenu> fieldMenu(field.createStandardContextMenu());
        const QStringList fieldTexts = entryTexts(*fieldMenu);
        QVERIFY2(allCyrillic(fieldTexts), qPrintable(fieldTexts.join(QStringLiteral(" | "))));
        QVERIFY2(fieldTexts.contains(QStringLiteral("Копировать")),
                 qPrintable(fieldTexts.join(QStringLiteral(" | "))));

        QPlainTextEdit area(QStringLiteral("abc"));
        const std::unique_ptr<QMenu> areaMenu(area.createStandardContextMenu());
        const QStringList areaTexts = entryTexts(*areaMenu);
        QVERIFY2(allCyrillic(areaTexts), qPrintable(areaTexts.join(QStringLiteral(" | "))));

        QPlainTextEdit readOnly(QStringLiteral("abc"));
        readOnly.setReadOnly(true);
        const std::unique_ptr<QMenu> readOnlyMenu(readOnly.createStandardContextMenu());
        const QStringList readOnlyTexts = entryTexts(*readOnlyMenu);
        QVERIFY2(allCyrillic(readOnlyTexts), qPrintable(readOnlyTexts.join(QStringLiteral(" | "))));

        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        const QString cancel = buttons.button(QDialogButtonBox::Cancel)->text().remove(u'&');
        QVERIFY2(allCyrillic({cancel}), qPrintable(cancel));
    }

    // The catalogue is looked for in Qt's translations folder first, then beside the program.
    void translationsFoldersInOrder() {
        const QStringList folders = platformTranslationFolders();
        QCOMPARE(folders.size(), 2);
        QCOMPARE(folders.at(0), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        QCOMPARE(folders.at(1),
                 QCoreApplication::applicationDirPath() + QStringLiteral("/translations"));
    }

    // A portable copy carries the catalogue in a folder beside the program.
    void translationsFoundInTheFallbackFolder() {
        QTemporaryDir empty;
        QTemporaryDir beside;
        QVERIFY(empty.isValid() && beside.isValid());
        const QString source = QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                                   .filePath(QStringLiteral("qtbase_ru.qm"));
        const QString copy = beside.filePath(QStringLiteral("qtbase_ru.qm"));
        QVERIFY(QFile::copy(source, copy));
        QCOMPARE(loadRussianPlatformTexts({QString(), empty.path(), beside.path()}), copy);
        QCOMPARE(loadRussianPlatformTexts({empty.path()}), QString());
    }

    // Without the end of a session, closing the main window saves (the control for the next).
    void ordinaryCloseSaves() {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("Korvel.ini"));
        MainWindow form(toFilePath(ini));
        const test::MainControls controls(form);
        form.show();
        controls.saveBox->setChecked(true);
        controls.groupBox(CharacterGroup::LatinUpper)->setChecked(true);
        QVERIFY(form.close());
        QVERIFY2(contents(ini).contains("CB_LB=1"), contents(ini).constData());
    }

    // The end of a desktop session, delivered as the platform delivers it (XSMP Die on X11,
    // WM_ENDSESSION on Windows): a spontaneous Quit to the application object, after which Qt
    // closes every window. The program ends without the closing step: the settings file stays as
    // it was, and no failure box holds up the log-off, even when the file cannot be written.
    // Last, since the session does not come back.
    void sessionEndClosesWithoutTheClosingStep_data() {
        QTest::addColumn<bool>("writable");
        QTest::newRow("file can be written") << true;
        QTest::newRow("file cannot be written") << false;
    }
    void sessionEndClosesWithoutTheClosingStep() {
        QFETCH(bool, writable);
        QTemporaryDir dir;
        QString ini = dir.filePath(QStringLiteral("Korvel.ini"));
        const QByteArray saved = "[Option]\r\nCB_N=1\r\nCB_LS=0\r\nCB_S=1\r\nKSimv=7\r\n";
        if (writable) {
            QFile file(ini);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(saved);
        } else {
            // A file stands where the settings folder should be.
            QFile blocker(dir.filePath(QStringLiteral("blocker")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            ini = dir.filePath(QStringLiteral("blocker/Korvel.ini"));
        }
        QStringList boxes;
        setMessageHook([&](const QString& text, QMessageBox::Icon) { boxes.append(text); });

        auto form = std::make_unique<MainWindow>(toFilePath(ini));
        const test::MainControls controls(*form);
        auto* help = new HelpWindow(form.get());
        form->setHelpWindow(help);
        form->show();
        help->showAndRaise();
        controls.groupBox(CharacterGroup::LatinUpper)->setChecked(true);
        controls.lengthField->setText(QStringLiteral("12"));
        controls.saveBox->setChecked(true);
        QSignalSpy closed(form.get(), &MainWindow::closed);

        QEvent quit(QEvent::Quit);
        QSpontaneKeyEvent::setSpontaneous(&quit);
        qApp->notify(qApp, &quit);

        QCOMPARE(contents(ini), writable ? saved : QByteArray("<none>"));
        QCOMPARE(boxes, QStringList());
        QVERIFY(!form->isVisible());
        QVERIFY(!help->isVisible());
        QCOMPARE(closed.count(), 1);
        QVERIFY(sessionEnding());
        setMessageHook({});
    }
};

int main(int argc, char** argv) {
    // Qt's own options, as a user might type them.
    char reverse[] = "-reverse";
    char session[] = "-session";
    char sessionId[] = "korvel_1_2";
    char styleSheet[] = "-stylesheet";
    char sheet[] = "/nonexistent.qss";
    char* line[] = {argv[0], reverse, session, sessionId, styleSheet, sheet, nullptr};
    int count = 6;
    Application app(count, line);
    programPath = QString::fromLocal8Bit(argv[0]);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ApplicationTest.moc"
