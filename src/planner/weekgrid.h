#pragma once

#include "planner/week.h"

#include <QDateTime>
#include <QWidget>

namespace planner {

// The week as a grid: a row for each day from Monday to Sunday, the hours from left to right,
// each span of one unit length a block coloured by the price of a minute and labelled with its
// seconds. Holidays are hatched, "now" is a line. The arrow keys move block by block (Left and
// Right along the week, Up and Down to the same hour of the day before or after), Home and End
// to the first and last block of the day; screen readers see a list with a child for each block,
// read as one sentence.
class WeekGrid : public QWidget
{
    Q_OBJECT
public:
    explicit WeekGrid(QWidget *parent = nullptr);

    void setWeek(const Tariff &tariff, const Week &week);
    const Week &week() const { return week_; }
    const Tariff &tariff() const { return tariff_; }

    // Marks the moment if it lies in the week.
    void setNow(const QDateTime &now);

    // Blocks counted through the week, Monday's first as 0.
    int blockCount() const;
    const Block &block(int index) const;
    int dayOf(int index) const;
    int current() const { return current_; }
    void setCurrent(int index);
    // The block of a day that holds the second of that day.
    int blockAt(int day, int secondOfDay) const;

    // The sentence a reader hears; ", jetzt" for the block that holds now.
    QString blockSentence(int index) const;
    QRect blockRect(int index) const;
    int blockAtPoint(QPoint pos) const;

    // The colour of a minute's price: green for the cheapest, red for the dearest.
    static QColor colourOf(int sek);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildIndex();
    void tellReaders();
    QRect plotRect() const;
    int rowTop(int day) const;

    Tariff tariff_;
    Week week_;
    QDateTime now_;
    QList<std::pair<int, int>> index_; // (day, block of the day)
    int current_ = 0;
};

// Screen readers see the grid as a list of its blocks.
void installWeekGridAccessibility();

} // namespace planner
