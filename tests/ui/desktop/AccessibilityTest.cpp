// What a screen reader learns about the real windows, read through QAccessible as the platform's
// accessibility bridge reads it: the role and name (and where set, the description) of every
// control, and the actions of Korvel's own kinds of control.

#include "support/MainControls.h"
#include "support/UrlCatcher.h"
#include "ui/app/ApplicationTitle.h"
#include "ui/desktop/FilePath.h"
#include "ui/helpwindow/HelpWindow.h"
#include "ui/mainwindow/CountField.h"
#include "ui/mainwindow/CountFieldButton.h"
#include "ui/mainwindow/MainWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <iterator>
#include <memory>

using namespace korvel;

namespace {

// One node of the accessibility tree. Controls are known by their object names; a count field's
// button by its field's name and "/button".
struct Node {
    QString key;
    QAccessible::Role role;
    QString name;
    QString description;
};

QString keyOf(QAccessibleInterface* node) {
    QObject* object = node->object();
    if (object == nullptr)
        return QStringLiteral("<no object>");
    if (qobject_cast<CountFieldButton*>(object))
        return object->parent()->objectName() + QStringLiteral("/button");
    if (!object->objectName().isEmpty())
        return object->objectName();
    return QString::fromLatin1(object->metaObject()->className());
}

void walk(QAccessibleInterface* node, QList<Node>& nodes) {
    nodes.append({keyOf(node), node->role(), node->text(QAccessible::Name),
                  node->text(QAccessible::Description)});
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        QVERIFY(child != nullptr);
        QCOMPARE(child->parent(), node);
        walk(child, nodes);
    }
}

// Qt's own parts of a scrolling text area: the viewport, the scroll-bar containers and the scroll
// bars, which screen readers announce by their role.
bool isQtScrollAreaPart(const Node& node) {
    const QString name = node.key.mid(node.key.lastIndexOf(u'/') + 1);
    return node.role == QAccessible::ScrollBar ||
           (node.role == QAccessible::Client && name.startsWith(QLatin1String("qt_scrollarea_")));
}

// The whole accessibility tree of both windows, as a screen reader reads it. The help window's
// controls are keyed "helpWindow/<name>", apart from the main window's.
struct Row {
    const char* key;
    QAccessible::Role role;
    const char* name;
    const char* description;
};

constexpr char kCountHint[] = "Введи число от 1 до 1024";

const Row kRows[] = {
    // The main window, in the order of its tree (the creation order).
    {"mainWindow", QAccessible::Window, "Korvel  ver 1.0", ""},
    {"outputArea", QAccessible::EditableText, "пароли", ""},
    // A frame with no caption: nothing to say, and screen readers pass over it.
    {"saveGroup", QAccessible::Grouping, "", ""},
    {"saveBox", QAccessible::CheckBox, "Сохранять настройки при выходе из программы", ""},
    {"closeButton", QAccessible::Button, "Закрыть", ""},
    {"charactersGroup", QAccessible::Grouping, "Символы пароля", ""},
    {"latinLowerBox", QAccessible::CheckBox, "лат строчные буквы  ( a - z )", ""},
    {"digitsBox", QAccessible::CheckBox, "цифры  ( 0 - 9 )", ""},
    {"latinUpperBox", QAccessible::CheckBox, "лат прописные буквы  ( A - Z )", ""},
    {"russianLowerBox", QAccessible::CheckBox, "рус строчные буквы  ( а - я )", ""},
    {"russianUpperBox", QAccessible::CheckBox, "рус прописные буквы  ( А - Я )", ""},
    {"otherField", QAccessible::EditableText, "другие символы", ""},
    {"otherBox", QAccessible::CheckBox, "другие символы:", ""},
    {"countsGroup", QAccessible::Grouping, "Количество", ""},
    {"lengthLabel", QAccessible::StaticText, "количество символов в пароле", ""},
    {"countLabel", QAccessible::StaticText, "количество паролей", ""},
    {"countField", QAccessible::EditableText, "количество паролей", kCountHint},
    {"countField/button", QAccessible::Button, "увеличить или уменьшить", "количество паролей"},
    {"helpButton", QAccessible::Button, "Помощь", ""},
    {"generateButton", QAccessible::Button, "Генерировать", ""},
    {"lengthField", QAccessible::EditableText, "количество символов в пароле", kCountHint},
    {"lengthField/button", QAccessible::Button, "увеличить или уменьшить",
     "количество символов в пароле"},
    // The help window.
    {"helpWindow", QAccessible::Window, "Помощь", ""},
    {"helpWindow/helpText", QAccessible::EditableText, "текст помощи", ""},
    {"helpWindow/headerText", QAccessible::EditableText, "город и дата", ""},
    {"helpWindow/titleLabel", QAccessible::StaticText, "Korvel  ver 1.0", ""},
    {"helpWindow/mailLink", QAccessible::Link, "Korvel Team",
     "Написать мне:  Support@Korvel.Example.org"},
    {"helpWindow/siteLink", QAccessible::Link, "Korvel.Example.org",
     "Посетить сайт:  Korvel.Example.org"},
};

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    UrlCatcher catcher_;
    std::unique_ptr<MainWindow> form1_;
    QList<Node> nodes_;

    // The windows as start-up makes them: the help window is owned by the main window.
    void open() {
        form1_ =
            std::make_unique<MainWindow>(toFilePath(dir_.filePath(QStringLiteral("Korvel.ini"))));
        form1_->setHelpWindow(new HelpWindow(form1_.get()));
        form1_->show();
        form1_->help()->showAndRaise();
        nodes_.clear();
        walk(QAccessible::queryAccessibleInterface(form1_.get()), nodes_);
        const qsizetype help = nodes_.size();
        walk(QAccessible::queryAccessibleInterface(form1_->help()), nodes_);
        for (qsizetype i = help + 1; i < nodes_.size(); ++i)
            nodes_[i].key.prepend(QStringLiteral("helpWindow/"));
    }

    QAccessibleInterface* interface(QObject* object) {
        QAccessibleInterface* found = QAccessible::queryAccessibleInterface(object);
        if (found == nullptr)
            qFatal("no accessible interface");
        return found;
    }

    static void addColumns() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
    }

    QList<Node> find(const QString& key) const {
        QList<Node> found;
        for (const Node& node : nodes_)
            if (node.key == key)
                found.append(node);
        return found;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        setApplicationTitle(QString::fromUtf16(kApplicationTitle));
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher_, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher_, "open");
    }

    void cleanupTestCase() {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    }

    void init() {
        catcher_.opened.clear();
        open();
    }

    void cleanup() { form1_.reset(); }

    void everyControl_data() {
        addColumns();
        for (const Row& row : kRows)
            QTest::newRow(row.key)
                << QString::fromLatin1(row.key) << int(row.role) << QString::fromUtf8(row.name)
                << QString::fromUtf8(row.description);
    }

    void everyControl() {
        QFETCH(QString, key);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QString, description);
        const QList<Node> found = find(key);
        QCOMPARE(found.size(), 1);
        QCOMPARE(int(found.first().role), role);
        QCOMPARE(found.first().name, name);
        QCOMPARE(found.first().description, description);
    }

    // The table is the whole tree: any other node is one of Qt's parts of a scrolling text area,
    // so a control added later without a name fails here.
    void nothingOutsideTheTable() {
        QStringList unexpected;
        for (const Node& node : nodes_) {
            bool listed = false;
            for (const Row& row : kRows)
                listed = listed || node.key == QLatin1String(row.key);
            if (!listed && !isQtScrollAreaPart(node))
                unexpected.append(node.key + QStringLiteral(" role ") +
                                  QString::number(int(node.role), 16) + QStringLiteral(" name ") +
                                  node.name);
        }
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QStringLiteral("; "))));
        QVERIFY(nodes_.size() > int(std::size(kRows)));
    }

    void linksAreLinks() {
        for (const char* key : {"siteLink", "mailLink"}) {
            auto* label = form1_->help()->findChild<QLabel*>(QLatin1String(key));
            QVERIFY(label);
            QAccessibleInterface* link = interface(label);
            QVERIFY2(link->state().linked, key);
            QVERIFY(link->actionInterface());
            QCOMPARE(link->actionInterface()->actionNames().value(0),
                     QAccessibleActionInterface::pressAction());
        }
    }

    // Pressing a link through the accessibility interface is a left click on it.
    void linkPressOpensItsAddress() {
        for (const char* key : {"siteLink", "mailLink"}) {
            interface(form1_->help()->findChild<QLabel*>(QLatin1String(key)))
                ->actionInterface()
                ->doAction(QAccessibleActionInterface::pressAction());
        }
        QCOMPARE(catcher_.opened.size(), 2);
        QCOMPARE(catcher_.opened.at(0).toString(), QStringLiteral("http://korvel.example.org"));
        QCOMPARE(catcher_.opened.at(1).scheme(), QStringLiteral("mailto"));
    }

    // The count button's actions are clicks on its halves: the field takes the focus and steps.
    void countButtonActions() {
        form1_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form1_.get()));
        const test::MainControls controls(*form1_);
        QAccessibleInterface* button = interface(controls.lengthField->spinButton());
        QAccessibleActionInterface* actions = button->actionInterface();
        QVERIFY(actions);
        QCOMPARE(actions->actionNames(),
                 QStringList({QAccessibleActionInterface::increaseAction(),
                              QAccessibleActionInterface::decreaseAction()}));
        actions->doAction(QAccessibleActionInterface::increaseAction());
        QCOMPARE(controls.lengthField->text(), QStringLiteral("6"));
        QCOMPARE(QApplication::focusWidget(), controls.lengthField);
        actions->doAction(QAccessibleActionInterface::decreaseAction());
        actions->doAction(QAccessibleActionInterface::decreaseAction());
        QCOMPARE(controls.lengthField->text(), QStringLiteral("4"));
        QCOMPARE(controls.countField->text(), QStringLiteral("10"));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
