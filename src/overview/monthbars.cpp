/*
 * Draws the charges per month as a row of bars, lets the user choose one by mouse or keyboard and
 * presents the months to screen readers as a list. The widget keeps the chart and the index of the
 * chosen month, -1 for none; clicks and keys go through choose, which emits the signal, while
 * setChosen moves the frame without it. columnRect serves the frame, the hit test and the place of
 * each accessible item. The accessible classes keep no copy of the bars or the choice and ask the
 * widget each time.
 */
#include "overview/monthbars.h"

#include "format/month.h"
#include "overview/calltable.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace overview {

MonthBars::MonthBars(QWidget *parent) : QWidget(parent), chart_({}, german())
{
    setObjectName(QStringLiteral("monthBars"));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Gebühren je Monat"));
    setFixedSize(sizeHint());
}

void MonthBars::setBars(const QList<account::MonthBar> &bars)
{
    chart_ = widgets::MonthChart(bars, german());
    // With fewer bars the choice moves to the last one: index 11 of 12 becomes 9 when 10 are left,
    // and an empty list gives -1. monthChosen is not emitted.
    chosen_ = std::min<int>(chosen_, int(bars.size()) - 1);
    setFixedSize(sizeHint());
    update();
}

QSize MonthBars::sizeHint() const
{
    return (QSizeF(chart_.size()) * scale).toSize();
}

QRect MonthBars::columnRect(int index) const
{
    const auto count = chart_.bars().size();
    if (index < 0 || index >= count)
        return {};
    const auto centre = [this](qsizetype i) { return chart_.barRect(i).center().x() * scale; };
    // Halfway to the neighbours; the outer columns are as wide as the inner ones.
    const qreal step = count > 1 ? centre(1) - centre(0) : 46 * scale;
    const qreal x = centre(index);
    // toAlignedRect rounds outwards to whole pixels, so two neighbours can share a pixel; monthAt
    // then finds the lower index.
    return QRectF(x - step / 2, 4, step, height() - 8).toAlignedRect();
}

int MonthBars::monthAt(QPoint pos) const
{
    // Takes y from the column itself, so a click above or below a bar still hits its month.
    for (int i = 0; i < chart_.bars().size(); ++i)
        if (columnRect(i).contains(pos.x(), columnRect(i).center().y()))
            return i;
    return -1;
}

QString MonthBars::monthText(int index) const
{
    if (index < 0 || index >= chart_.bars().size())
        return {};
    const account::MonthBar &bar = chart_.bars().at(index);
    return bar.month.name() + (bar.current ? QStringLiteral(" (laufender Monat)") : QString()) +
           QStringLiteral(": ") + germanAmount(bar.dm) + QStringLiteral(" DM");
}

void MonthBars::setChosen(int index)
{
    // Any index outside the bars means no choice. The early return below keeps readers from
    // hearing an unchanged month again.
    index = index >= 0 && index < chart_.bars().size() ? index : -1;
    if (index == chosen_)
        return;
    chosen_ = index;
    update();
    tellReaders();
}

void MonthBars::choose(int index)
{
    setChosen(index);
    // Emitted even if the month was already chosen, and with the index setChosen has checked.
    emit monthChosen(chosen_);
}

void MonthBars::tellReaders()
{
    // Set even while no reader is active, so one started later finds it; without a choice
    // monthText is empty and clears it.
    setAccessibleDescription(monthText(chosen_));
    if (!QAccessible::isActive() || chosen_ < 0)
        return;
    QAccessibleEvent selection(this, QAccessible::Selection);
    selection.setChild(chosen_);
    QAccessible::updateAccessibility(&selection);
    // The focus event needs the keyboard focus, or a choice made in another control would draw the
    // reader away from there.
    if (hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(chosen_);
        QAccessible::updateAccessibility(&focus);
    }
}

void MonthBars::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.scale(scale, scale);
    chart_.paint(painter);
    // The chart paints in its own units, but columnRect is already in pixels; without the reset
    // the frame would be scaled twice.
    painter.resetTransform();
    const QRect frame = chosen_ >= 0 ? columnRect(chosen_) : rect().adjusted(2, 2, -3, -3);
    if (chosen_ >= 0 || hasFocus()) {
        // Black on the grey, so the chosen month shows in black and white too.
        painter.setPen(
            QPen(Qt::black, hasFocus() ? 2 : 1, hasFocus() ? Qt::DotLine : Qt::SolidLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(frame.adjusted(1, 1, -1, -1));
    }
}

void MonthBars::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Focus first, so that tellReaders, reached through choose, also reports the focus on the new
    // month. A click beside all columns leaves the choice as it is.
    setFocus(Qt::MouseFocusReason);
    if (const int index = monthAt(event->position().toPoint()); index >= 0)
        choose(index);
}

void MonthBars::keyPressEvent(QKeyEvent *event)
{
    const int last = int(chart_.bars().size()) - 1;
    if (last < 0)
        return QWidget::keyPressEvent(event);
    // With nothing chosen the start lies one past the end: of 12 months Left then gives index 11,
    // the last, and Right is set to the same. At either end the choice stays put instead of
    // wrapping round.
    const int from = chosen_ < 0 ? last + 1 : chosen_;
    switch (event->key()) {
    case Qt::Key_Left:
        choose(std::max(0, from - 1));
        break;
    case Qt::Key_Right:
        choose(std::min(last, chosen_ < 0 ? last : from + 1));
        break;
    case Qt::Key_Home:
        choose(0);
        break;
    case Qt::Key_End:
        choose(last);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void MonthBars::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
    tellReaders();
}

void MonthBars::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

namespace {

class AccessibleMonth;

// The chart as a list of its months.
class AccessibleMonthBars final : public QAccessibleWidget
{
public:
    explicit AccessibleMonthBars(MonthBars *bars) : QAccessibleWidget(bars, QAccessible::List) {}
    ~AccessibleMonthBars() override
    {
        // The items were registered with QAccessible, which keeps them by their ids; they have to
        // be removed there when the list goes.
        for (const QAccessible::Id id : std::as_const(children_))
            QAccessible::deleteAccessibleInterface(id);
    }

    MonthBars *bars() const { return static_cast<MonthBars *>(widget()); }

    int childCount() const override { return int(bars()->bars().size()); }
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *focusChild() const override
    {
        return bars()->hasFocus() && bars()->chosen() >= 0 ? child(bars()->chosen()) : nullptr;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const int index = bars()->monthAt(bars()->mapFromGlobal(QPoint(x, y)));
        return index >= 0 ? child(index) : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return bars()->monthText(bars()->chosen());
        return QAccessibleWidget::text(t);
    }

private:
    mutable QHash<int, QAccessible::Id> children_;
};

// One month of the chart.
class AccessibleMonth final : public QAccessibleInterface
{
public:
    AccessibleMonth(MonthBars *bars, int index) : bars_(bars), index_(index) {}

    // The item can outlive the widget, hence the QPointer, and a shorter list of bars can leave
    // its index past the end.
    bool isValid() const override { return bars_ && index_ < bars_->bars().size(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return bars_ ? QAccessible::queryAccessibleInterface(bars_) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && bars_ ? bars_->monthText(index_) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!bars_)
            return {};
        const QRect column = bars_->columnRect(index_);
        return QRect(bars_->mapToGlobal(column.topLeft()), column.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.selectable = true;
        s.focusable = true;
        s.selected = bars_ && bars_->chosen() == index_;
        // Without a widget selected is already false, so bars_ is not touched here.
        s.focused = s.selected && bars_->hasFocus();
        return s;
    }

private:
    QPointer<MonthBars> bars_;
    int index_;
};

QAccessibleInterface *AccessibleMonthBars::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // A month keeps the item made for it at the first request, so a reader meets the same object
    // again and indexOfChild can find it by its id.
    if (const auto it = children_.constFind(index); it != children_.cend())
        return QAccessible::accessibleInterface(*it);
    auto *month = new AccessibleMonth(bars(), index);
    children_.insert(index, QAccessible::registerAccessibleInterface(month));
    return month;
}

int AccessibleMonthBars::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child));
    return children_.key(id, -1);
}

QAccessibleInterface *monthBarsFactory(const QString &className, QObject *object)
{
    // Qt asks the factories with a class name and an object; null leaves any other object to the
    // next one.
    if (className == QLatin1StringView(MonthBars::staticMetaObject.className()))
        if (auto *bars = qobject_cast<MonthBars *>(object))
            return new AccessibleMonthBars(bars);
    return nullptr;
}

} // namespace

void installMonthBarsAccessibility()
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(monthBarsFactory);
        installed = true;
    }
}

} // namespace overview
