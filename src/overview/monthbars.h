#pragma once

#include "account/monthbar.h"
#include "widgets/monthchart.h"

#include <QList>
#include <QWidget>

namespace overview {

// The months as the month chart draws them, larger, with the chosen month framed. A click on a
// month or the arrow keys choose it; each month is a child that screen readers name.
class MonthBars : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal scale = 1.5;

    explicit MonthBars(QWidget *parent = nullptr);

    void setBars(const QList<account::MonthBar> &bars);
    const QList<account::MonthBar> &bars() const { return chart_.bars(); }

    // The framed month, -1 for none ("alle Monate").
    int chosen() const { return chosen_; }
    void setChosen(int index);

    // The column of a month, in the widget's pixels.
    QRect columnRect(int index) const;
    int monthAt(QPoint pos) const;
    // "November 2026: 12,36 DM", "Dezember 2026 (laufender Monat): 0,48 DM".
    QString monthText(int index) const;

    QSize sizeHint() const override;

signals:
    // The user chose a month by a click or a key.
    void monthChosen(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void choose(int index);
    void tellReaders();

    widgets::MonthChart chart_;
    int chosen_ = -1;
};

// Screen readers see the chart as a list with a child for each month.
void installMonthBarsAccessibility();

} // namespace overview
