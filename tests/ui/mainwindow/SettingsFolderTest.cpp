// The main window's close path creates the per-user settings folder on the first save, and only
// then: an installed copy's ~/.config/Korvel comes into being when choices are kept.

#include "ui/app/ApplicationTitle.h"
#include "ui/app/FilePath.h"
#include "ui/app/MessageBox.h"
#include "ui/mainwindow/MainWindow.h"

#include <QCheckBox>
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

    QString Folder() const { return dir_.filePath(QStringLiteral("config/Korvel")); }
    QString IniPath() const { return Folder() + QStringLiteral("/Korvel.ini"); }

private slots:
    void init() {
        QVERIFY(dir_.isValid());
        QDir(dir_.filePath(QStringLiteral("config"))).removeRecursively();
        messages_.clear();
        SetMessageHook([this](const QString& text, QMessageBox::Icon) { messages_.append(text); });
        SetApplicationTitle(QString::fromUtf16(kKorvelTitle));
    }

    void cleanup() { SetMessageHook({}); }

    void closeWithoutSave_createsNoFolder() {
        MainWindow window(ToFilePath(IniPath()));
        window.show();
        QVERIFY(window.close());
        QVERIFY(!QDir(dir_.filePath(QStringLiteral("config"))).exists());
        QVERIFY(messages_.isEmpty());
    }

    void firstSave_createsTheFolderAndTheFile() {
        {
            MainWindow window(ToFilePath(IniPath()));
            window.show();
            window.saveBox->setChecked(true);
            window.GroupBox(CharacterGroup::RussianUpper)->setChecked(true);
            QVERIFY(window.close());
        }
        QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join(u'\n')));
        QFile file(IniPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        QVERIFY2(saved.contains("CB_S=1") && saved.contains("CB_RB=1"), saved.constData());

        // And the next start finds the choices there.
        MainWindow again(ToFilePath(IniPath()));
        QVERIFY(again.saveBox->isChecked());
        QVERIFY(again.GroupBox(CharacterGroup::RussianUpper)->isChecked());
    }

    void folderThatCannotBe_reportsTheFileAndStaysOpen() {
        QFile blocker(dir_.filePath(QStringLiteral("config")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        MainWindow window(ToFilePath(IniPath()));
        window.show();
        window.saveBox->setChecked(true);
        QVERIFY(!window.close());
        QCOMPARE(messages_.size(), 1);
        QVERIFY2(messages_.first().startsWith(QStringLiteral("Unable to write to ")) &&
                     messages_.first().contains(QStringLiteral("config/Korvel/Korvel.ini")),
                 qPrintable(messages_.first()));
        QVERIFY(window.isVisible());
        window.saveBox->setChecked(false);
        QVERIFY(window.close());
        QFile::remove(dir_.filePath(QStringLiteral("config")));
    }
};

QTEST_MAIN(SettingsFolderTest)
#include "SettingsFolderTest.moc"
