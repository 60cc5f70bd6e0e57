/*
 * The filter lets the list handle a downward key first and then corrects where it landed, so
 * paging and scrolling stay the list's own.
 */
#include "ui/filledrows.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>

namespace ui {

namespace {

bool movesDown(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_End:
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

class FilledRows final : public QObject
{
public:
    explicit FilledRows(QListWidget *list) : QObject(list), list_(list) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != list_ || event->type() != QEvent::KeyPress || handling_ ||
            !movesDown(*static_cast<QKeyEvent *>(event)))
            return false;
        // The list moves as it always does; an empty row it lands on gives way to the filled
        // row above it.
        const int before = list_->currentRow();
        // The event sent below passes through this filter again; the flag lets it on to the list
        // instead of looping forever.
        handling_ = true;
        QCoreApplication::sendEvent(list_, event);
        handling_ = false;
        int row = list_->currentRow();
        // With texts in rows 0 to 2 of ten, End lands on 9 and the walk stops at 2. If no row up
        // to there has a text, the list's choice stands.
        if (row != before && row >= 0 && isEmpty(row)) {
            while (row > 0 && isEmpty(row))
                --row;
            if (!isEmpty(row))
                list_->setCurrentRow(row);
        }
        // The list has had the key already; passing it on would move twice.
        return true;
    }

private:
    bool isEmpty(int row) const { return list_->item(row)->text().isEmpty(); }

    QListWidget *list_;
    bool handling_ = false;
};

} // namespace

void keepKeysOnFilledRows(QListWidget *list)
{
    list->installEventFilter(new FilledRows(list));
}

} // namespace ui
