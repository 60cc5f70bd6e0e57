/*
 * Paints seven days of price blocks and keeps one block chosen, by key, mouse or caller. setWeek
 * flattens the blocks of the days into index_, and the flat number it gives a block is what
 * geometry, hit test, painting, sentences and screen reader children are asked by. A new choice
 * goes through setCurrent, which repaints, tells the readers and then emits currentChanged. The
 * accessible classes further down keep no texts or positions but ask the grid at the moment of the
 * call.
 */
#include "planner/weekgrid.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace planner {

namespace {

// All in pixels. A row with its gap takes 33, so seven rows make 231, and margins and header bring
// the height to 257.
constexpr int labelWidth = 150;
constexpr int headerHeight = 18;
constexpr int rowHeight = 30;
constexpr int rowGap = 3;
constexpr int margin = 4;

QString shortDayLabel(const Day &day)
{
    return weekdayName(day.date).left(2) + u' ' + day.date.toString(u"dd.MM.") +
           (day.feiertag ? QStringLiteral(" Feiertag") : QString());
}

} // namespace

WeekGrid::WeekGrid(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("grid"));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Tarife der Woche"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void WeekGrid::setWeek(const Tariff &tariff, const Week &week)
{
    // The same hour of the same weekday stays chosen when the week or the tariff changes.
    const int day = index_.isEmpty() ? 0 : dayOf(current_);
    // Read before the old week goes, since block() looks through index_ into week_. With no blocks
    // yet the choice falls to Monday at midnight.
    const int second = index_.isEmpty() ? 0 : block(current_).from;
    tariff_ = tariff;
    week_ = week;
    rebuildIndex();
    // The same hour may now have another number, as the days can be split differently. Where no
    // block holds it, blockAt gives -1 and the first block is taken. No currentChanged is emitted
    // here, so a caller that follows the choice must read current() again.
    current_ = std::max(0, blockAt(day, second));
    update();
    tellReaders();
}

// Has to run after week_ changes, because block() trusts the pairs. If Monday has 5 blocks,
// Tuesday's first is number 5 and is stored as {1, 0}.
void WeekGrid::rebuildIndex()
{
    index_.clear();
    for (int d = 0; d < 7; ++d)
        for (int b = 0; b < week_.days[std::size_t(d)].blocks.size(); ++b)
            index_.append({d, b});
}

void WeekGrid::setNow(const QDateTime &now)
{
    now_ = now;
    update();
}

int WeekGrid::blockCount() const
{
    return int(index_.size());
}

// A number out of range gives an empty shared block. Any other reference points into week_ and
// must not be kept across setWeek.
const Block &WeekGrid::block(int index) const
{
    static const Block none;
    if (index < 0 || index >= index_.size())
        return none;
    const auto [d, b] = index_.at(index);
    return week_.days[std::size_t(d)].blocks.at(b);
}

int WeekGrid::dayOf(int index) const
{
    return index >= 0 && index < index_.size() ? index_.at(index).first : -1;
}

// A block holds its first second but not its end: where one block ends and the next begins at
// 32400 (9:00), that second finds the later one. The result is -1 if no block fits.
int WeekGrid::blockAt(int day, int secondOfDay) const
{
    for (int i = 0; i < index_.size(); ++i)
        if (index_.at(i).first == day && block(i).from <= secondOfDay && secondOfDay < block(i).to)
            return i;
    return -1;
}

// Numbers out of range are ignored, so the key handler can pass on a -1 from blockAt unchecked.
// The new number is stored before the signal, so slots already see it in current().
void WeekGrid::setCurrent(int index)
{
    if (index < 0 || index >= blockCount() || index == current_)
        return;
    current_ = index;
    update();
    tellReaders();
    emit currentChanged(current_);
}

QString WeekGrid::blockSentence(int index) const
{
    if (index < 0 || index >= blockCount())
        return {};
    const Block &b = block(index);
    const Day &day = week_.days[std::size_t(dayOf(index))];
    QString sentence = blockText(tariff_, b, day.feiertag, locale());
    // Seconds since midnight, the same measure as from and to: 10:30 is 37800.
    const int nowSecond = now_.time().msecsSinceStartOfDay() / 1000;
    if (now_.isValid() && now_.date() == b.date && b.from <= nowSecond && nowSecond < b.to)
        sentence += QStringLiteral(", jetzt");
    return sentence;
}

// The width never falls below 24, one pixel an hour, however narrow the widget gets.
QRect WeekGrid::plotRect() const
{
    return QRect(margin + labelWidth, margin + headerHeight,
                 std::max(24, width() - 2 * margin - labelWidth), 7 * (rowHeight + rowGap));
}

int WeekGrid::rowTop(int day) const
{
    return plotRect().top() + day * (rowHeight + rowGap);
}

QRect WeekGrid::blockRect(int index) const
{
    if (index < 0 || index >= blockCount())
        return {};
    const QRect plot = plotRect();
    const Block &b = block(index);
    // The end of one block and the start of the next go through the same rounding, so neighbours
    // neither overlap nor leave a gap. With a plot 672 wide, 9:00 lies 252 from the left: the
    // block before it ends in column 251.
    const auto x = [&plot](int second) {
        return plot.left() + int(std::lround(double(second) * plot.width() / secondsPerDay));
    };
    return QRect(QPoint(x(b.from), rowTop(dayOf(index))),
                 QPoint(x(b.to) - 1, rowTop(dayOf(index)) + rowHeight - 1));
}

// Day labels, the header and the gaps between rows belong to no block and give -1.
int WeekGrid::blockAtPoint(QPoint pos) const
{
    for (int i = 0; i < blockCount(); ++i)
        if (blockRect(i).contains(pos))
            return i;
    return -1;
}

QColor WeekGrid::colourOf(int sek)
{
    // The domestic prices from 0,03 DM (240 seconds) to 0,60 DM a minute (12 seconds) run from
    // green through yellow to red, the dearer ones abroad on to a darker purple at 3,60 DM (2
    // seconds); both on a log scale, as a price twice as high looks as far apart anywhere.
    const double dm = dmPerMinute(std::max(1, sek));
    const double cheapest = dmPerMinute(240);
    const double domestic = dmPerMinute(12);
    const double dearest = dmPerMinute(2);
    if (dm <= domestic) {
        // Hue 120 is green and 0 is red. A price of 0,12 DM gives t = log 4 / log 20 = 0.46 and
        // hue 64, close to yellow. Cheaper than 0,03 DM stays green.
        const double t =
            std::clamp(std::log(dm / cheapest) / std::log(domestic / cheapest), 0.0, 1.0);
        return QColor::fromHsv(int(std::lround(120 * (1.0 - t))), 150, 235);
    }
    // Starts at the same red the domestic scale ends with, so the colours join without a jump; the
    // remainder turns hue 360 into 0, as fromHsv takes at most 359. A price of 1,20 DM gives t =
    // 0.39, hue 337 and value 214.
    const double t = std::clamp(std::log(dm / domestic) / std::log(dearest / domestic), 0.0, 1.0);
    return QColor::fromHsv(int(std::lround(360 - 60 * t)) % 360, 150,
                           int(std::lround(235 - 55 * t)));
}

// 28 pixels an hour make 830 across, the 12 of the minimum 446. Both share one height because the
// vertical policy is Fixed.
QSize WeekGrid::sizeHint() const
{
    return QSize(margin * 2 + labelWidth + 24 * 28,
                 margin * 2 + headerHeight + 7 * (rowHeight + rowGap));
}

QSize WeekGrid::minimumSizeHint() const
{
    return QSize(margin * 2 + labelWidth + 24 * 12, sizeHint().height());
}

void WeekGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect plot = plotRect();
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    // The hours above the grid, every second one where room is short.
    const int step = plot.width() / 24 < 22 ? 3 : 1;
    // Below a plot width of 528 the step is 3. Either step divides 24, so the last label always
    // stands at the right edge.
    for (int h = 0; h <= 24; h += step) {
        const int x = plot.left() + h * plot.width() / 24;
        painter.drawText(QRect(x - 15, margin, 30, headerHeight), Qt::AlignCenter,
                         QString::number(h));
    }
    for (int d = 0; d < 7; ++d) {
        const Day &day = week_.days[std::size_t(d)];
        const QRect label(margin, rowTop(d), labelWidth - 4, rowHeight);
        QFont f = font();
        f.setBold(day.feiertag || day.date.dayOfWeek() >= 6);
        painter.setFont(f);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, shortDayLabel(day));
    }
    painter.setFont(font());
    for (int i = 0; i < blockCount(); ++i) {
        const QRect r = blockRect(i);
        const Block &b = block(i);
        painter.fillRect(r, colourOf(b.sek));
        if (week_.days[std::size_t(dayOf(i))].feiertag)
            painter.fillRect(r, QBrush(QColor(0, 0, 0, 60), Qt::BDiagPattern));
        painter.setPen(QColor(0x40, 0x40, 0x40));
        // An outline reaches one pixel past the width and height given to drawRect, hence the -1
        // to stay inside the block.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        const QString text = QString::number(b.sek) + QStringLiteral(" s");
        if (painter.fontMetrics().horizontalAdvance(text) + 4 < r.width()) {
            painter.setPen(Qt::black);
            painter.drawText(r, Qt::AlignCenter, text);
        }
    }
    if (now_.isValid()) {
        // Negative before this Monday and 7 or more after its Sunday; 0 to 6 is the row.
        const qint64 day = week_.monday.daysTo(now_.date());
        if (day >= 0 && day < 7) {
            const int x = plot.left() + int(double(now_.time().msecsSinceStartOfDay()) / 1000 *
                                            plot.width() / secondsPerDay);
            const int top = rowTop(int(day));
            // White on a wider black line stays visible on light and dark fills alike.
            painter.setPen(QPen(Qt::black, 3));
            painter.drawLine(x, top - 2, x, top + rowHeight + 1);
            painter.setPen(QPen(Qt::white, 1));
            painter.drawLine(x, top - 2, x, top + rowHeight + 1);
        }
    }
    // Drawn last so that neither neighbours nor the line for now cover it. The inset leaves room
    // for the pen of 3 within the block, and an empty week has no rectangle to frame.
    if (const QRect r = blockRect(current_); !r.isEmpty()) {
        painter.setPen(
            QPen(Qt::black, hasFocus() ? 3 : 1, hasFocus() ? Qt::SolidLine : Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(1, 1, -2, -2));
    }
}

void WeekGrid::keyPressEvent(QKeyEvent *event)
{
    if (blockCount() == 0)
        return QWidget::keyPressEvent(event);
    const int day = dayOf(current_);
    const Block &b = block(current_);
    switch (event->key()) {
    case Qt::Key_Left:
        // Left and Right cross midnight into the next day's blocks and stop at the ends of the
        // week.
        setCurrent(std::max(0, current_ - 1));
        break;
    case Qt::Key_Right:
        setCurrent(std::min(blockCount() - 1, current_ + 1));
        break;
    case Qt::Key_Up:
        // Goes by the second the present block starts at, and no column is remembered: from a
        // block at 9:00 up to one that runs from 5:00 to 18:00, Down then looks for 5:00.
        if (day > 0)
            setCurrent(blockAt(day - 1, b.from));
        break;
    case Qt::Key_Down:
        if (day < 6)
            setCurrent(blockAt(day + 1, b.from));
        break;
    case Qt::Key_Home:
        setCurrent(blockAt(day, 0));
        break;
    case Qt::Key_End:
        // The end of a block is exclusive, so the day's last second is what finds its last block.
        setCurrent(blockAt(day, secondsPerDay - 1));
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void WeekGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Comes before the choice: focusInEvent still announces the old block, then setCurrent the new
    // one. A click beside the blocks takes the focus and leaves the choice alone.
    setFocus(Qt::MouseFocusReason);
    if (const int index = blockAtPoint(event->position().toPoint()); index >= 0)
        setCurrent(index);
}

void WeekGrid::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
    // A choice made without the focus was announced as a selection alone, so the focus event is
    // sent now.
    tellReaders();
}

void WeekGrid::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void WeekGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    update();
}

void WeekGrid::tellReaders()
{
    // Set even while no reader is active, so one that starts later finds the present block
    // described.
    setAccessibleDescription(blockSentence(current_));
    if (!QAccessible::isActive() || current_ < 0 || current_ >= blockCount())
        return;
    QAccessibleEvent selection(this, QAccessible::Selection);
    selection.setChild(current_);
    QAccessible::updateAccessibility(&selection);
    if (hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(current_);
        QAccessible::updateAccessibility(&focus);
    }
}

namespace {

// The grid as a list of its blocks.
class AccessibleWeekGrid final : public QAccessibleWidget
{
public:
    explicit AccessibleWeekGrid(WeekGrid *grid) : QAccessibleWidget(grid, QAccessible::List) {}
    // The children were registered with QAccessible, which owns them from then on, so they are
    // removed by id and not deleted directly.
    ~AccessibleWeekGrid() override
    {
        for (const QAccessible::Id id : std::as_const(children_))
            QAccessible::deleteAccessibleInterface(id);
    }

    WeekGrid *grid() const { return static_cast<WeekGrid *>(widget()); }

    int childCount() const override { return grid()->blockCount(); }
    QAccessibleInterface *child(int index) const override;
    // Finds the number by id. A child left over from a week with more blocks counts as absent.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child));
        const int index = children_.key(id, -1);
        return index < childCount() ? index : -1;
    }
    QAccessibleInterface *focusChild() const override
    {
        return grid()->hasFocus() ? child(grid()->current()) : nullptr;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const int index = grid()->blockAtPoint(grid()->mapFromGlobal(QPoint(x, y)));
        return index >= 0 ? child(index) : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return grid()->blockSentence(grid()->current());
        return QAccessibleWidget::text(t);
    }

private:
    // Filled by child() as readers ask, hence mutable. Entries stay when a week has fewer blocks;
    // isValid of the child then says no.
    mutable QHash<int, QAccessible::Id> children_;
};

// One block: the same child stands for the same place in the list whatever week it shows.
class AccessibleBlock final : public QAccessibleInterface
{
public:
    AccessibleBlock(WeekGrid *grid, int index) : grid_(grid), index_(index) {}

    // Readers may hold a child longer than its block or the grid lives. The QPointer turns null
    // with the grid, so the methods here test it before use.
    bool isValid() const override { return grid_ && index_ < grid_->blockCount(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        return grid_ && grid_->window() ? grid_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return grid_ ? QAccessible::queryAccessibleInterface(grid_) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && grid_ ? grid_->blockSentence(index_) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!grid_)
            return {};
        const QRect r = grid_->blockRect(index_);
        return QRect(grid_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.selectable = true;
        s.focusable = true;
        s.selected = grid_ && grid_->current() == index_;
        s.focused = s.selected && grid_->hasFocus();
        s.invisible = !grid_ || !grid_->isVisible();
        return s;
    }

private:
    QPointer<WeekGrid> grid_;
    int index_;
};

// Makes a child at the first request and returns the same one afterwards, so a reader's reference
// and the id in children_ keep agreeing.
QAccessibleInterface *AccessibleWeekGrid::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    if (const auto it = children_.constFind(index); it != children_.cend())
        return QAccessible::accessibleInterface(*it);
    auto *block = new AccessibleBlock(grid(), index);
    children_.insert(index, QAccessible::registerAccessibleInterface(block));
    return block;
}

// Null lets Qt go on to other factories. The checked cast here is what allows the static_cast in
// grid().
QAccessibleInterface *weekGridFactory(const QString &className, QObject *object)
{
    if (className == QLatin1StringView(WeekGrid::staticMetaObject.className()))
        if (auto *grid = qobject_cast<WeekGrid *>(object))
            return new AccessibleWeekGrid(grid);
    return nullptr;
}

} // namespace

// Call it before a reader first asks for a grid, since Qt keeps the interface it has made for an
// object. Further calls do nothing.
void installWeekGridAccessibility()
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(weekGridFactory);
        installed = true;
    }
}

} // namespace planner
