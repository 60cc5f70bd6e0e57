#pragma once

#include "account/monthbar.h"

#include <QImage>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <functional>
#include <optional>

class QPainter;

namespace widgets {

// The bar chart of the months' charges: a bar for each month, oldest on the left, its amount
// above it and its month below, in the window's colours. Amounts use the locale's decimal
// separator, as the amount displays do.
class MonthChart
{
public:
    explicit MonthChart(QList<account::MonthBar> bars, const QLocale &locale = QLocale());

    QSize size() const { return size_; }
    // A line of text under the months, also told after the figures; set once.
    void setFootnote(const QString &text);
    // The white bar of bars()[index], in the chart's pixels; empty for an amount of 0.
    QRect barRect(qsizetype index) const;
    // Where the bars stand.
    int baseline() const;
    // The monthly limit, drawn as a line across the bars (the scale makes room for it).
    void setLimit(std::optional<double> dm);
    // The line's height in the chart's pixels; -1 without a limit.
    int limitY() const;

    void paint(QPainter &painter) const;
    QImage render(qreal devicePixelRatio = 1.0) const;

    // The same figures as text, for screen readers: "Gebühren je Monat: November 2026: 12,36 DM;
    // Dezember 2026 (laufender Monat): 0,48 DM".
    QString description() const;

    const QList<account::MonthBar> &bars() const { return bars_; }

    // The tallest bar, in pixels.
    static constexpr int plotHeight = 80;

private:
    QRect columnRect(qsizetype index) const;

    QList<account::MonthBar> bars_;
    QLocale locale_;
    double highest_ = 0.0;
    std::optional<double> limit_;
    QSize size_;
    QString footnote_;
};

// A tooltip window that shows a chart beside the mouse, kept on the screen.
class MonthChartTip : public QWidget
{
    Q_OBJECT
public:
    explicit MonthChartTip(QWidget *parent);

    void showChart(const MonthChart &chart, QPoint globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap pixmap_;
};

// Shows the month chart as the tooltip of some widgets, with figures fetched each time it is
// shown, and gives the widgets the same figures as their accessible description. The tip hides
// when the mouse leaves them or presses.
class MonthChartHover : public QObject
{
    Q_OBJECT
public:
    using Figures = std::function<QList<account::MonthBar>()>;

    MonthChartHover(const QList<QWidget *> &widgets, Figures figures,
                    const QLocale &locale = QLocale());

    // Fetches the figures again for the accessible descriptions, e.g. after a month was closed.
    void refresh();
    // A line under the chart of the tip.
    void setFootnote(const QString &text);
    // The monthly limit the chart draws as a line; nullopt for none.
    void setLimit(std::optional<double> dm);

    MonthChartTip *tip() const { return tip_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MonthChart chart() const;
    void describe(const MonthChart &chart);

    QList<QWidget *> widgets_;
    Figures figures_;
    QLocale locale_;
    MonthChartTip *tip_;
    QString footnote_;
    std::optional<double> limit_;
};

// The chart on the month's charges (n4) and the since-date (mona). Owned by n4.
MonthChartHover *installMonthChart(QWidget *n4, QWidget *mona, MonthChartHover::Figures figures);

} // namespace widgets
