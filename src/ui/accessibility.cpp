#include "ui/accessibility.h"

#include "ui/announcer.h"
#include "ui/panel.h"
#include "ui/picture.h"
#include "ui/picturebutton.h"
#include "ui/textdisplay.h"

#include <QAccessibleWidget>
#include <QApplication>

#include <algorithm>

namespace ui {

namespace {

QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// What a screen reader need not see: pictures that only decorate, the lamps (a mode button
// tells whether its lamp is lit), and panels that hold nothing a reader could see.
bool shownToReaders(const QWidget *widget)
{
    if (widget->isWindow() || qobject_cast<const Lamp *>(widget))
        return false;
    // A plain label without text or name is a bar or a surface, and says nothing.
    if (const auto *label = qobject_cast<const QLabel *>(widget);
        label && !qobject_cast<const TextDisplay *>(label) &&
        !qobject_cast<const CaptionLabel *>(label) && label->text().isEmpty() &&
        label->accessibleName().isEmpty())
        return false;
    if (qobject_cast<const Picture *>(widget))
        return !widget->accessibleName().isEmpty();
    if (qobject_cast<const Panel *>(widget) && !qobject_cast<const PictureButton *>(widget) &&
        widget->accessibleName().isEmpty()) {
        const auto children = widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        return std::any_of(children.begin(), children.end(), shownToReaders);
    }
    return true;
}

// Whether a sibling above the one at `index` in the stack paints over all of it: a view behind
// the shown view, the number behind the red frame.
bool coveredFromAbove(const QList<QWidget *> &siblings, qsizetype index)
{
    const QRect area = siblings.at(index)->geometry();
    for (qsizetype above = index + 1; above < siblings.size(); ++above) {
        const QWidget *sibling = siblings.at(above);
        // A pixel or two left uncovered at an edge show no control a reader could use.
        if (!sibling->isHidden() && !sibling->isWindow() && sibling->autoFillBackground() &&
            sibling->geometry().adjusted(-2, -2, 2, 2).contains(area))
            return true;
    }
    return false;
}

// Only what is on screen: neither a hidden control nor one that another covers. The announcer
// is hidden but for the moment it speaks; a covered control with the focus takes what is typed
// (the notebook under the welcome text), so the reader must know it.
bool onScreen(const QList<QWidget *> &siblings, qsizetype index)
{
    const QWidget *child = siblings.at(index);
    if (qobject_cast<const Announcer *>(child))
        return true;
    if (child->isHidden())
        return false;
    const QWidget *focus = QApplication::focusWidget();
    return (focus && (focus == child || child->isAncestorOf(focus))) ||
           !coveredFromAbove(siblings, index);
}

// A panel or window of ours: its children are the controls a reader can see on screen, in the
// order in which they were made.
class AccessibleContainer : public QAccessibleWidget
{
public:
    AccessibleContainer(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role)
    {}

    int childCount() const override { return int(shownChildren().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> children = shownChildren();
        return index >= 0 && index < children.size() ? accessible(children.at(index)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        return int(shownChildren().indexOf(qobject_cast<QWidget *>(child->object())));
    }

private:
    QList<QWidget *> shownChildren() const
    {
        const QList<QWidget *> children =
            widget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        QList<QWidget *> shown;
        for (qsizetype i = 0; i < children.size(); ++i)
            if (shownToReaders(children.at(i)) && onScreen(children, i))
                shown.append(children.at(i));
        return shown;
    }
};

// The panel is the button; its caption label is not a second object. A mode button is a check
// box, a zone button a radio button: Orca speaks the checked state of those and not of a push
// button.
class AccessibleButton final : public QAccessibleWidget
{
public:
    explicit AccessibleButton(PictureButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {}

    QAccessible::Role role() const override
    {
        if (!button()->isCheckable())
            return QAccessible::Button;
        return button()->isOneOfGroup() ? QAccessible::RadioButton : QAccessible::CheckBox;
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? button()->caption() : name;
        }
        case QAccessible::Description:
            return button()->description();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (button()->isCheckable()) {
            s.checkable = true;
            s.checked = button()->isLit();
        }
        return s;
    }

    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        // As with the mouse: a button that cannot be seen or is disabled cannot be pressed.
        if (actionName == pressAction()) {
            if (button()->isVisible() && button()->isEnabled())
                button()->label()->press();
        } else
            QAccessibleWidget::doAction(actionName);
    }

private:
    PictureButton *button() const { return static_cast<PictureButton *>(widget()); }
};

// The caption is read as the button's name; on its own it is plain text.
class AccessibleCaption final : public QAccessibleWidget
{
public:
    explicit AccessibleCaption(CaptionLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<CaptionLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

// A display is read as what it shows, as a label is, and is tied to the captions that label it
// (QLabel's buddy, here across panels). A name of its own says what it shows ("Nummer") and
// keeps QLabel from telling each new text: an amount rewritten on every tick is read when the
// reader comes to it, never announced.
class AccessibleDisplay final : public QAccessibleWidget
{
public:
    explicit AccessibleDisplay(TextDisplay *display)
        : QAccessibleWidget(display, QAccessible::StaticText)
    {}

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return display()->text();
        case QAccessible::Description: {
            const QString more = widget()->accessibleDescription();
            return more.isEmpty() ? widget()->accessibleName() : more;
        }
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }

    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        QList<QPair<QAccessibleInterface *, QAccessible::Relation>> found;
        if (match & QAccessible::Label) {
            for (const QLabel *caption : widget()->window()->findChildren<QLabel *>())
                if (caption->buddy() == widget())
                    found.append({accessible(const_cast<QLabel *>(caption)), QAccessible::Label});
        }
        if ((match & QAccessible::Labelled) && display()->buddy())
            found.append({accessible(display()->buddy()), QAccessible::Labelled});
        return found;
    }

private:
    TextDisplay *display() const { return static_cast<TextDisplay *>(widget()); }
};

// A heading is heard as its name alone: no text to read character by character.
class AccessibleHeading final : public QAccessibleWidget
{
public:
    explicit AccessibleHeading(HeadingField *heading)
        : QAccessibleWidget(heading, QAccessible::Heading)
    {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return spokenText(*static_cast<HeadingField *>(widget()));
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }
};

// Hidden but for the moment in which it tells something.
class AccessibleAnnouncer final : public QAccessibleWidget
{
public:
    explicit AccessibleAnnouncer(Announcer *announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification)
    {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<Announcer *>(widget())->message();
        return QAccessibleWidget::text(t);
    }
};

// A picture with a name (the logo) is an image that a click acts on.
class AccessiblePicture final : public QAccessibleWidget
{
public:
    explicit AccessiblePicture(Picture *picture) : QAccessibleWidget(picture, QAccessible::Graphic)
    {}

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        auto *picture = static_cast<Picture *>(widget());
        if (actionName == pressAction()) {
            if (picture->isVisible() && picture->isEnabled())
                emit picture->clicked();
        } else
            QAccessibleWidget::doAction(actionName);
    }
};

// Kept out of every container's children; whether a lamp is lit is told by its button. Its
// picture changes send nothing.
class AccessibleLamp final : public QAccessibleWidget
{
public:
    explicit AccessibleLamp(Lamp *lamp) : QAccessibleWidget(lamp, QAccessible::Indicator) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
};

template <class Widget> Widget *as(const QString &className, QObject *object)
{
    if (className != QLatin1StringView(Widget::staticMetaObject.className()))
        return nullptr;
    return qobject_cast<Widget *>(object);
}

QAccessibleInterface *interfaceFor(const QString &className, QObject *object)
{
    if (auto *button = as<PictureButton>(className, object))
        return new AccessibleButton(button);
    if (auto *panel = as<Panel>(className, object))
        return new AccessibleContainer(panel, QAccessible::Pane);
    if (auto *label = as<CaptionLabel>(className, object))
        return new AccessibleCaption(label);
    if (auto *display = as<TextDisplay>(className, object))
        return new AccessibleDisplay(display);
    if (auto *heading = as<HeadingField>(className, object))
        return new AccessibleHeading(heading);
    if (auto *lamp = as<Lamp>(className, object))
        return new AccessibleLamp(lamp);
    if (auto *picture = as<Picture>(className, object))
        return new AccessiblePicture(picture);
    if (auto *announcer = as<Announcer>(className, object))
        return new AccessibleAnnouncer(announcer);
    // Reached only when no class on the way down from the object's own has an interface: a
    // window of ours, such as the main window, that Qt would report as a plain client area.
    if (auto *widget = as<QWidget>(className, object); widget && widget->isWindow())
        return new AccessibleContainer(widget, QAccessible::Window);
    return nullptr;
}

// Drops the accessible objects of the widget and all within it, so that a reader which kept
// them asks anew; the widget's next object is announced to its parent as a new child.
void renew(QWidget *widget)
{
    QList<QWidget *> within = widget->findChildren<QWidget *>();
    within.prepend(widget);
    for (auto at = within.crbegin(); at != within.crend(); ++at) {
        if ((*at)->isWindow())
            continue;
        QAccessibleInterface *old = accessible(*at);
        if (!old)
            continue;
        QAccessibleEvent gone(old, QAccessible::ObjectDestroyed);
        QAccessible::updateAccessibility(&gone);
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
    }
    QAccessibleEvent created(widget, QAccessible::ObjectCreated);
    QAccessible::updateAccessibility(&created);
}

class RenewWhenShown final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) &&
            watched == parent() && QAccessible::isActive()) {
            auto *widget = static_cast<QWidget *>(watched);
            // What it covers or uncovers comes and goes with it.
            for (QWidget *sibling :
                 widget->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (sibling != widget && !sibling->isWindow() &&
                    sibling->geometry().intersects(widget->geometry()))
                    renew(sibling);
            renew(widget);
        }
        return false;
    }
};

} // namespace

void renewAccessibleWhenShown(QWidget *widget)
{
    widget->installEventFilter(new RenewWhenShown(widget));
}

void installAccessibility()
{
    QAccessible::installFactory(interfaceFor);
}

} // namespace ui
