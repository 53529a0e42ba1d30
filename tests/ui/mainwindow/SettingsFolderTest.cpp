// The main window's close path creates the per-user settings folder on the first save, and only
// then: an installed copy's ~/.config/Korvel comes into being when choices are kept. And the
// window started as start-up starts it, on the path the rule gives for its folder: an installed
// copy saves into the account's folder even where it could write beside itself (root, an elevated
// administrator), a portable one beside itself.

#include "settings/SettingsLocation.h"
#include "support/MainControls.h"
#include "ui/app/ApplicationTitle.h"
#include "ui/desktop/FilePath.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/mainwindow/MainWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <memory>

using namespace korvel;

class SettingsFolderTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QStringList messages_;

    QString folder() const { return dir_.filePath(QStringLiteral("config/Korvel")); }
    QString iniPath() const { return folder() + QStringLiteral("/Korvel.ini"); }

    // Start-up's path for a program in a folder that the test may write, with the per-user folder
    // under the temporary one.
    std::filesystem::path pathForProgramIn(const QString& programFolder) const {
#ifdef Q_OS_WIN
        const char* variable = "APPDATA";
#else
        const char* variable = "XDG_CONFIG_HOME";
#endif
        const QByteArray old = qgetenv(variable);
        const bool had = qEnvironmentVariableIsSet(variable);
        qputenv(variable,
                QDir::toNativeSeparators(dir_.filePath(QStringLiteral("config"))).toUtf8());
        const std::filesystem::path path = settingsPathForProgram(toFilePath(programFolder));
        if (had)
            qputenv(variable, old);
        else
            qunsetenv(variable);
        return path;
    }

private slots:
    void init() {
        QVERIFY(dir_.isValid());
        QDir(dir_.filePath(QStringLiteral("config"))).removeRecursively();
        messages_.clear();
        setMessageHook([this](const QString& text, QMessageBox::Icon) { messages_.append(text); });
        setApplicationTitle(QString::fromUtf16(kApplicationTitle));
    }

    void cleanup() {
        setMessageHook({});
    }

    void savesWhereTheRuleSays_data() {
        QTest::addColumn<bool>("portable");
        QTest::addColumn<QString>("expected"); // relative to the temporary folder
        QTest::newRow("installed copy") << false << QStringLiteral("config/Korvel/Korvel.ini");
        QTest::newRow("portable copy") << true << QStringLiteral("bin/Korvel.ini");
    }
    void savesWhereTheRuleSays() {
        QFETCH(bool, portable);
        QFETCH(QString, expected);
        const QString bin = dir_.filePath(QStringLiteral("bin"));
        QDir(bin).removeRecursively();
        QVERIFY(QDir().mkpath(bin));
        if (portable) {
            QFile marker(bin + QStringLiteral("/Korvel.portable"));
            QVERIFY(marker.open(QIODevice::WriteOnly));
        }
        {
            MainWindow window(pathForProgramIn(bin));
            const test::MainControls controls(window);
            window.show();
            controls.saveBox->setChecked(true);
            QVERIFY(window.close());
        }
        QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join(u'\n')));
        QVERIFY2(QFile::exists(dir_.filePath(expected)), qPrintable(expected));
        const QString other = portable ? iniPath() : bin + QStringLiteral("/Korvel.ini");
        QVERIFY2(!QFile::exists(other), qPrintable(other));
        QDir(bin).removeRecursively();
    }

    // An installed copy that found no folder of the account has no file: it starts with the
    // first-start choices, and a save is refused and reported rather than landing anywhere else,
    // the working folder included.
    void noFileAtAll_savingReportsAndWritesNothing() {
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir_.path()));
        const QStringList entries =
            QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        {
            MainWindow window{std::filesystem::path()};
            const test::MainControls controls(window);
            window.show();
            QVERIFY(!controls.saveBox->isChecked());
            controls.saveBox->setChecked(true);
            QVERIFY(!window.close());
            QCOMPARE(messages_.size(), 1);
            QVERIFY2(messages_.first().startsWith(QStringLiteral("Unable to write to")),
                     qPrintable(messages_.first()));
            controls.saveBox->setChecked(false);
            QVERIFY(window.close());
        }
        QCOMPARE(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), entries);
        QVERIFY(QDir::setCurrent(before));
    }

    void closeWithoutSave_createsNoFolder() {
        MainWindow window(toFilePath(iniPath()));
        window.show();
        QVERIFY(window.close());
        QVERIFY(!QDir(dir_.filePath(QStringLiteral("config"))).exists());
        QVERIFY(messages_.isEmpty());
    }

    void firstSave_createsTheFolderAndTheFile() {
        {
            MainWindow window(toFilePath(iniPath()));
            const test::MainControls controls(window);
            window.show();
            controls.saveBox->setChecked(true);
            controls.groupBox(CharacterGroup::RussianUpper)->setChecked(true);
            QVERIFY(window.close());
        }
        QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join(u'\n')));
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        QVERIFY2(saved.contains("CB_S=1") && saved.contains("CB_RB=1"), saved.constData());

        // And the next start finds the choices there.
        MainWindow again(toFilePath(iniPath()));
        const test::MainControls againControls(again);
        QVERIFY(againControls.saveBox->isChecked());
        QVERIFY(againControls.groupBox(CharacterGroup::RussianUpper)->isChecked());
    }

    void folderThatCannotBe_reportsTheFileAndStaysOpen() {
        QFile blocker(dir_.filePath(QStringLiteral("config")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        MainWindow window(toFilePath(iniPath()));
        const test::MainControls controls(window);
        window.show();
        controls.saveBox->setChecked(true);
        QVERIFY(!window.close());
        QCOMPARE(messages_.size(), 1);
        QVERIFY2(messages_.first().startsWith(QStringLiteral("Unable to write to ")) &&
                     messages_.first().contains(QStringLiteral("config/Korvel/Korvel.ini")),
                 qPrintable(messages_.first()));
        QVERIFY(window.isVisible());
        controls.saveBox->setChecked(false);
        QVERIFY(window.close());
        QFile::remove(dir_.filePath(QStringLiteral("config")));
    }
};

QTEST_MAIN(SettingsFolderTest)
#include "SettingsFolderTest.moc"
