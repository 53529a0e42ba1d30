#include "ui/desktop/Accessibility.h"

#include "ui/mainwindow/CountFieldButton.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointingDevice>

namespace korvel {

namespace {

constexpr char kLinkProperty[] = "korvelLink";

// A label that opens an address when clicked.
class LinkAccessible : public QAccessibleWidget {
public:
    explicit LinkAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override {
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty())
            text = static_cast<QLabel*>(widget())->text();
        return text; // the description is the hint, which QAccessibleWidget gives
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = true;
        return state;
    }

    QStringList actionNames() const override {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override {
        if (name != pressAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        // Exactly what a left click does: the window's handler looks at the release.
        QWidget* label = widget();
        const QPointF centre = QRectF(label->rect()).center();
        const QPointF global = label->mapToGlobal(centre);
        QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(label, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(label, &release);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// The up/down button at a count field's right end: one button, two halves.
class CountFieldButtonAccessible : public QAccessibleWidget {
public:
    explicit CountFieldButtonAccessible(CountFieldButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        QString text = QAccessibleWidget::text(t);
        if (!text.isEmpty())
            return text;
        if (t == QAccessible::Name)
            return QStringLiteral("увеличить или уменьшить");
        // Which count it changes: the field's own name.
        if (t == QAccessible::Description && widget()->parentWidget())
            return widget()->parentWidget()->accessibleName();
        return text;
    }

    QStringList actionNames() const override { return {increaseAction(), decreaseAction()}; }

    void doAction(const QString& name) override {
        auto* button = static_cast<CountFieldButton*>(widget());
        if (!button->isEnabled())
            return;
        const int direction = name == increaseAction() ? 1 : name == decreaseAction() ? -1 : 0;
        if (direction == 0)
            return;
        // As a click on that half: the field takes the focus, then steps once.
        emit button->pressed();
        emit button->step(direction);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* korvelAccessibleFactory(const QString& className, QObject* object) {
    if (object == nullptr || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("korvel::CountFieldButton"))
        return new CountFieldButtonAccessible(static_cast<CountFieldButton*>(object));
    if (auto* label = qobject_cast<QLabel*>(object);
        label && label->property(kLinkProperty).toBool())
        return new LinkAccessible(label);
    // Korvel's windows are plain widgets, which Qt would present as a nameless inner area of some
    // window ("filler"); a screen reader is to meet them as windows, named by their titles.
    if (auto* widget = static_cast<QWidget*>(object);
        widget->isWindow() && className.startsWith(QLatin1String("korvel::")))
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

void installAccessibility() {
    static const bool kInstalled = [] {
        QAccessible::installFactory(korvelAccessibleFactory);
        return true;
    }();
    (void)kInstalled;
}

void markAsLink(QLabel* label) {
    installAccessibility();
    label->setProperty(kLinkProperty, true);
    // Interfaces are kept once made; one made before the mark would go on calling it plain text.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(label);
    if (made && made->role() != QAccessible::Link)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace korvel
