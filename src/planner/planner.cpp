/*
 * Opens the tariff window from a shortcut or a context menu and passes the limit watch's signals
 * on. The shortcut takes the tariff current at that moment. The menu goes through eventFilter,
 * which has tariffAt find the tariff for the widget that got the event, keeps it in menuTariff_
 * and pops up the one menu the filtered widgets share. The window is made at the first open and
 * reused.
 */
#include "planner/planner.h"

#include "planner/plannerwindow.h"
#include "planner/weekgrid.h"
#include "widgets/monthchart.h"

#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QShortcut>

#include <utility>

namespace planner {

// hooks_ is declared before limit_, so it is filled when limit_ takes the file name from it; the
// parameter has been moved from by then.
Planner::Planner(QWidget *mainWindow, Hooks hooks)
    : QObject(mainWindow), main_(mainWindow), hooks_(std::move(hooks)),
      limit_(hooks_.settingsFile, this)
{
    setObjectName(QStringLiteral("planner"));
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), mainWindow);
    shortcut->setObjectName(QStringLiteral("plannerShortcut"));
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] { open(hooks_.current()); });

    menu_ = new QMenu(mainWindow);
    menu_->setObjectName(QStringLiteral("plannerMenu"));
    QAction *action = menu_->addAction(menuText() + QStringLiteral("\tStrg+T"));
    action->setObjectName(QStringLiteral("openPlanner"));
    connect(action, &QAction::triggered, this, [this] { open(menuTariff_); });

    // The caption takes the mouse, the button the keyboard's menu key.
    for (QWidget *button : std::as_const(hooks_.zoneButtons)) {
        button->installEventFilter(this);
        for (QWidget *child : button->findChildren<QWidget *>())
            child->installEventFilter(this);
    }
    if (hooks_.countryList) {
        hooks_.countryList->installEventFilter(this);
        hooks_.countryList->viewport()->installEventFilter(this);
    }

    const auto drawLimit = [this] {
        if (hooks_.monthChart)
            hooks_.monthChart->setLimit(limit_.limit());
    };
    connect(&limit_, &LimitWatch::limitChanged, this, drawLimit);
    // Drawn once by hand, as limit_ read its file before the connection existed.
    drawLimit();
    connect(&limit_, &LimitWatch::reached, this,
            [this](int, const QString &notice) { emit limitReached(notice); });
}

void Planner::open(Tariff tariff)
{
    // "Ausland" before a country is chosen: the first of the list.
    if (tariff.zone == 5 && (tariff.land < 1 || tariff.land > 220))
        tariff = Tariff::country(1);
    // window_ is a QPointer: once the window is deleted it is null again, and a new one is made.
    if (!window_)
        window_ = new PlannerWindow(hooks_.now, limit_, main_);
    window_->showTariff(tariff);
    window_->show();
    window_->raise();
    window_->activateWindow();
    // The keyboard starts where the week is read.
    window_->ui().grid->setFocus(Qt::OtherFocusReason);
}

Tariff Planner::tariffAt(QObject *watched, QPoint globalPos) const
{
    QListWidget *list = hooks_.countryList;
    if (list && (watched == list || watched == list->viewport())) {
        const QListWidgetItem *item = list->itemAt(list->viewport()->mapFromGlobal(globalPos));
        // A keyboard event comes to the list itself, where the position need not lie on the chosen
        // row, so the current item counts; likewise for a click below the last item.
        if (!item || watched == list)
            item = list->currentItem();
        const int row = item ? list->row(item) : -1;
        // The empty rows after the last country stand for no country.
        return row >= 0 && row < 220 ? Tariff::country(row + 1) : hooks_.current();
    }
    for (qsizetype i = 0; i < hooks_.zoneButtons.size(); ++i) {
        QWidget *button = hooks_.zoneButtons.at(i);
        if (watched == button || button->isAncestorOf(qobject_cast<QWidget *>(watched))) {
            // Goes by the order of zoneButtons: 0 to 3 give zones 1 to 4, and what follows is
            // abroad.
            if (i < 4)
                return Tariff::domestic(int(i) + 1);
            const Tariff now = hooks_.current();
            return now.zone == 5 && now.land > 0 ? now : Tariff::country(1);
        }
    }
    return hooks_.current();
}

bool Planner::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ContextMenu)
        return false;
    const auto *menuEvent = static_cast<QContextMenuEvent *>(event);
    // Set before popup(), which returns at once; the menu's action reads it later.
    menuTariff_ = tariffAt(watched, menuEvent->globalPos());
    menu_->popup(menuEvent->globalPos());
    return true;
}

} // namespace planner
