#include "ui/accessibility.h"

#include "ui/picture.h"
#include "ui/picturebutton.h"

#include <QAccessibleWidget>

namespace ui {

namespace {

// The caption label is what takes the click, so it is the button that assistive tools see.
class AccessibleCaption final : public QAccessibleWidget
{
public:
    explicit AccessibleCaption(CaptionLabel *label) : QAccessibleWidget(label, QAccessible::Button)
    {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return caption()->text();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        // As with the mouse: a caption that cannot be seen or is disabled cannot be pressed.
        if (actionName == pressAction()) {
            if (caption()->isVisible() && caption()->isEnabled())
                caption()->press();
        } else
            QAccessibleWidget::doAction(actionName);
    }

private:
    CaptionLabel *caption() const { return static_cast<CaptionLabel *>(widget()); }
};

// A lamp is a picture without text; its name says what it stands for.
class AccessibleLamp final : public QAccessibleWidget
{
public:
    explicit AccessibleLamp(Lamp *lamp) : QAccessibleWidget(lamp, QAccessible::Indicator) {}
};

QAccessibleInterface *interfaceFor(const QString &className, QObject *object)
{
    if (className == QLatin1StringView(CaptionLabel::staticMetaObject.className())) {
        if (auto *label = qobject_cast<CaptionLabel *>(object))
            return new AccessibleCaption(label);
    } else if (className == QLatin1StringView(Lamp::staticMetaObject.className())) {
        if (auto *lamp = qobject_cast<Lamp *>(object))
            return new AccessibleLamp(lamp);
    }
    return nullptr;
}

} // namespace

void installAccessibility()
{
    QAccessible::installFactory(interfaceFor);
}

} // namespace ui
