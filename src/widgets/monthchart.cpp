/*
 * Draws monthly charges as bars with Qt's painter and shows the picture as a tooltip beside the
 * mouse. The hover object filters the events of the widgets it is given; on a tooltip event it
 * builds a fresh chart from its figures callback, footnote and limit, puts the chart's text into
 * the widgets' accessible descriptions and hands the chart to the tip, which renders it to a
 * pixmap. The constructor and setFootnote() settle the chart's size, setLimit() can change its
 * scale, and painting derives its rectangles from both.
 */
#include "widgets/monthchart.h"

#include "format/month.h"
#include "format/regional.h"
#include "ui/fonts.h"
#include "ui/look.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <utility>

namespace widgets {

namespace {

constexpr int margin = 8;
constexpr int titleHeight = 16;
constexpr int amountHeight = 15;
constexpr int labelLineHeight = 13;
constexpr int columnWidth = 46;
constexpr int barWidth = 28;
constexpr int amountGap = 3; // between an amount and its bar
// Room above the tallest bar for the title and one amount: 8 + 16 + 4 + 15 + 3 = 46. A bar of full
// height starts at y 46, and the baseline lies at 46 + 80 = 126.
constexpr int plotTop = margin + titleHeight + 4 + amountHeight + amountGap;

const QString &title()
{
    static const QString text = QStringLiteral("Gebühren je Monat in DM");
    return text;
}

// Months count from 1, the array from 0: 3 gives names[2], "Mär". A number outside 1 to 12 gives
// an empty string instead of an access outside the array.
QString shortMonthName(int month)
{
    static const QString names[] = {
        QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mär"), QStringLiteral("Apr"),
        QStringLiteral("Mai"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
        QStringLiteral("Sep"), QStringLiteral("Okt"), QStringLiteral("Nov"), QStringLiteral("Dez"),
    };
    return month >= 1 && month <= 12 ? names[month - 1] : QString();
}

QFont labelFont(bool current)
{
    return ui::font(ui::FontSize::small, current ? ui::Weight::bold : ui::Weight::regular);
}

} // namespace

// The scale stays 0 when there are no bars or no amount above 0, which barRect() and limitY()
// check before they divide. The width follows the columns or the title, whichever is wider; the
// height is 46 + 80 + 1 + 4 + 26 + 8 = 165 whatever the figures are.
MonthChart::MonthChart(QList<account::MonthBar> bars, const QLocale &locale)
    : bars_(std::move(bars)), locale_(locale)
{
    for (const account::MonthBar &bar : std::as_const(bars_))
        highest_ = std::max(highest_, bar.dm);
    const int titleWidth =
        QFontMetrics(ui::font(ui::FontSize::small, ui::Weight::bold)).horizontalAdvance(title());
    const int width = 2 * margin + std::max(int(bars_.size()) * columnWidth, titleWidth);
    size_ = QSize(width, plotTop + plotHeight + 1 + 4 + 2 * labelLineHeight + margin);
}

// A second text is ignored, as it would add the 17 pixels for the line once more. A text wider
// than the chart widens it, and columnRect() then centres the columns in the new width.
void MonthChart::setFootnote(const QString &text)
{
    if (!footnote_.isEmpty() || text.isEmpty())
        return;
    footnote_ = text;
    const int width = QFontMetrics(labelFont(false)).horizontalAdvance(text) + 2 * margin;
    size_ = QSize(std::max(size_.width(), width), size_.height() + labelLineHeight + 4);
}

int MonthChart::baseline() const
{
    return plotTop + plotHeight;
}

// A limit that is 0, negative or not a number counts as none. The scale is worked out from the
// bars again so that an earlier limit leaves no trace: with bars up to 6 DM a limit of 12 makes
// the scale 12, and clearing it brings back 6.
void MonthChart::setLimit(std::optional<double> dm)
{
    limit_ = dm && *dm > 0.0 ? dm : std::nullopt;
    highest_ = 0.0;
    for (const account::MonthBar &bar : std::as_const(bars_))
        highest_ = std::max(highest_, bar.dm);
    if (limit_)
        highest_ = std::max(highest_, *limit_);
}

// With a scale of 12 and a limit of 6 the line lies 6 / 12 * 80 = 40 pixels above the baseline, at
// y 86. The scale is at least the limit, so the line stays within the plot.
int MonthChart::limitY() const
{
    if (!limit_ || highest_ <= 0.0)
        return -1;
    return baseline() - int(std::lround(*limit_ / highest_ * plotHeight));
}

// Arithmetic on the index alone, without access to bars_, so paint() may ask for the last column
// even when there is none. The footnote's strip is left out of the height.
QRect MonthChart::columnRect(qsizetype index) const
{
    const int columnsLeft = (size_.width() - int(bars_.size()) * columnWidth) / 2;
    const int footnote = footnote_.isEmpty() ? 0 : labelLineHeight + 4;
    return {columnsLeft + int(index) * columnWidth, margin, columnWidth,
            size_.height() - 2 * margin - footnote};
}

// The index must be valid here. On a scale of 12 an amount of 3 gives 20 pixels; 0.01 would round
// to 0 and is raised to 1.
QRect MonthChart::barRect(qsizetype index) const
{
    const double dm = bars_.at(index).dm;
    // A small amount still shows as a line, so that it is not taken for none.
    const int height =
        dm > 0.0 && highest_ > 0.0 ? std::max(1, int(std::lround(dm / highest_ * plotHeight))) : 0;
    // QRect's right edge is left + width - 1 and its centre rounds down: a column at 8 ends at 53
    // with its centre at 30. The + 1 puts the bar at 17 to 44, which leaves 9 pixels on both
    // sides.
    const QRect column = columnRect(index);
    return {column.center().x() - barWidth / 2 + 1, baseline() - height, barWidth, height};
}

void MonthChart::paint(QPainter &painter) const
{
    painter.save();
    painter.fillRect(QRect(QPoint(0, 0), size_), ui::grey);
    painter.setPen(ui::darkGrey);
    // A 1-pixel pen makes drawRect() cover one pixel more than the given width and height, hence
    // the smaller rectangle here and for the bars' outlines.
    painter.drawRect(QRect(QPoint(0, 0), size_).adjusted(0, 0, -1, -1));

    painter.setFont(ui::font(ui::FontSize::small, ui::Weight::bold));
    painter.drawText(QRect(margin, margin, size_.width() - 2 * margin, titleHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, title());

    const int left = columnRect(0).left();
    painter.drawLine(left, baseline(), columnRect(bars_.size() - 1).right(), baseline());

    for (qsizetype i = 0; i < bars_.size(); ++i) {
        const account::MonthBar &bar = bars_.at(i);
        const QRect column = columnRect(i);
        const QRect rect = barRect(i);
        if (!rect.isEmpty()) {
            painter.fillRect(rect, Qt::white);
            painter.setPen(Qt::black);
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
        }
        // Set again for each column, since the outline of a bar leaves the pen black.
        painter.setPen(ui::darkGrey);
        painter.setFont(labelFont(bar.current));
        painter.drawText(QRect(column.left(), baseline() - rect.height() - amountGap - amountHeight,
                               column.width(), amountHeight),
                         // Without its unit, which the title names once.
                         Qt::AlignHCenter | Qt::AlignBottom,
                         format::amountNumber(bar.dm, locale_.decimalPoint()));
        const int labelTop = baseline() + 1 + 4;
        painter.drawText(QRect(column.left(), labelTop, column.width(), labelLineHeight),
                         Qt::AlignHCenter | Qt::AlignTop, shortMonthName(bar.month.month));
        painter.drawText(
            QRect(column.left(), labelTop + labelLineHeight, column.width(), labelLineHeight),
            Qt::AlignHCenter | Qt::AlignTop, QString::number(bar.month.year));
    }
    // Comes after the bars so that the line crosses over them instead of being covered.
    if (const int y = limitY(); y >= 0 && !bars_.isEmpty()) {
        // Dashed and dark, so it reads in black and white too; its amount at the left end.
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.drawLine(left, y, columnRect(bars_.size() - 1).right(), y);
        painter.setFont(labelFont(false));
        painter.drawText(QRect(margin, y - amountHeight, left - margin + columnWidth, amountHeight),
                         Qt::AlignLeft | Qt::AlignBottom,
                         QStringLiteral("Grenze ") +
                             format::amountNumber(*limit_, locale_.decimalPoint()));
    }
    if (!footnote_.isEmpty()) {
        painter.setPen(ui::darkGrey);
        painter.setFont(labelFont(false));
        painter.drawText(QRect(margin, size_.height() - margin - labelLineHeight,
                               size_.width() - 2 * margin, labelLineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, footnote_);
    }
    painter.restore();
}

QImage MonthChart::render(qreal devicePixelRatio) const
{
    // The image has device pixels, the painter works in the chart's own: at a ratio of 2 a height
    // of 165 becomes 330, and paint() needs no change. A new QImage is uninitialised, so it is
    // filled before painting.
    QImage image(size_ * devicePixelRatio, QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(ui::grey);
    QPainter painter(&image);
    paint(painter);
    return image;
}

QString MonthChart::description() const
{
    QStringList months;
    for (const account::MonthBar &bar : bars_) {
        months.append(bar.month.name() +
                      (bar.current ? QStringLiteral(" (laufender Monat)") : QString()) +
                      QStringLiteral(": ") + format::amountText(bar.dm, locale_));
    }
    QString text = QStringLiteral("Gebühren je Monat: ") + months.join(QStringLiteral("; "));
    if (limit_)
        text += QStringLiteral("; Gebührengrenze ") + format::amountText(*limit_, locale_);
    return footnote_.isEmpty() ? text : text + QStringLiteral(". ") + footnote_;
}

MonthChartTip::MonthChartTip(QWidget *parent) : QWidget(parent, Qt::ToolTip)
{
    setObjectName(QStringLiteral("monthChartTip"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

// The pixmap is rendered for the screen under the mouse, so it stays sharp there; a point on no
// screen falls back to the primary one.
void MonthChartTip::showChart(const MonthChart &chart, QPoint globalPos)
{
    QScreen *screen = QGuiApplication::screenAt(globalPos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    pixmap_ = QPixmap::fromImage(chart.render(screen ? screen->devicePixelRatio() : 1.0));
    setFixedSize(chart.size());
    setAccessibleName(QStringLiteral("Gebühren je Monat"));
    setAccessibleDescription(chart.description());

    // Below and right of the mouse as a tooltip stands; above or left of it where the screen
    // ends.
    QRect tip(globalPos + QPoint(2, 16), chart.size());
    // With the mouse at y 1000 and the screen ending at 1079, a tip 165 high would reach 1180, so
    // it moves up to end at 996. The left and top limits come last: a chart larger than the screen
    // shows its upper left part.
    if (screen) {
        const QRect available = screen->availableGeometry();
        if (tip.right() > available.right())
            tip.moveRight(globalPos.x() - 2);
        if (tip.bottom() > available.bottom())
            tip.moveBottom(globalPos.y() - 4);
        tip.moveLeft(std::max(tip.left(), available.left()));
        tip.moveTop(std::max(tip.top(), available.top()));
    }
    move(tip.topLeft());
    show();
    // show() does nothing for a visible tip, so the new pixmap needs its own repaint request.
    update();
}

void MonthChartTip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, pixmap_);
}

// The first widget becomes the parent, and its window the tip's parent. The figures are fetched
// once already here, so the callback must be ready to run.
MonthChartHover::MonthChartHover(const QList<QWidget *> &widgets, Figures figures,
                                 const QLocale &locale)
    : QObject(widgets.value(0)), widgets_(widgets), figures_(std::move(figures)), locale_(locale),
      tip_(new MonthChartTip(widgets.isEmpty() ? nullptr : widgets.first()->window()))
{
    for (QWidget *widget : widgets_)
        widget->installEventFilter(this);
    refresh();
}

// Each call starts from a new chart, which is why the footnote can change here although a chart
// takes it once. Without a callback the chart has no bars.
MonthChart MonthChartHover::chart() const
{
    MonthChart chart(figures_ ? figures_() : QList<account::MonthBar>{}, locale_);
    chart.setFootnote(footnote_);
    chart.setLimit(limit_);
    return chart;
}

void MonthChartHover::setFootnote(const QString &text)
{
    footnote_ = text;
    refresh();
}

void MonthChartHover::setLimit(std::optional<double> dm)
{
    limit_ = dm;
    refresh();
}

void MonthChartHover::describe(const MonthChart &chart)
{
    const QString text = chart.description();
    for (QWidget *widget : widgets_)
        widget->setAccessibleDescription(text);
}

void MonthChartHover::refresh()
{
    describe(chart());
}

// A tooltip event ends here, so the widget shows no tooltip of its own. The events that hide the
// tip are passed on, and a press or a wheel turn still does its work in the widget.
bool MonthChartHover::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        const MonthChart current = chart();
        describe(current);
        tip_->showChart(current, static_cast<QHelpEvent *>(event)->globalPos());
        return true;
    }
    case QEvent::Leave:
    case QEvent::Hide:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        tip_->hide();
        break;
    default:
        break;
    }
    return false;
}

MonthChartHover *installMonthChart(QWidget *n4, QWidget *mona, MonthChartHover::Figures figures)
{
    return new MonthChartHover({n4, mona}, std::move(figures));
}

} // namespace widgets
