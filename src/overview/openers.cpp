/*
 * Opens the overview from a window by double click, context menu or shortcut, all three ending in
 * the same open_ callback.
 */
#include "overview/openers.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>
#include <QWidget>

#include <utility>

namespace overview {

QString openingHint()
{
    return QStringLiteral("Gesprächsübersicht: Doppelklick, Kontextmenü oder Strg+G");
}

// open must hold a callable, since calling an empty std::function throws. The window owns this
// object, the shortcut and the menu.
Openers::Openers(QWidget *window, const QList<QWidget *> &displays, std::function<void()> open)
    : QObject(window), open_(std::move(open))
{
    setObjectName(QStringLiteral("overviewOpeners"));
    for (QWidget *display : displays) {
        display->installEventFilter(this);
        display->setContextMenuPolicy(Qt::DefaultContextMenu);
    }
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), window);
    shortcut->setObjectName(QStringLiteral("overviewShortcut"));
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] { open_(); });

    menu_ = new QMenu(window);
    menu_->setObjectName(QStringLiteral("overviewMenu"));
    // The tab puts "Strg+G" into the menu's shortcut column; the key itself is handled by the
    // QShortcut above.
    QAction *action = menu_->addAction(menuText() + QStringLiteral("\tStrg+G"));
    action->setObjectName(QStringLiteral("openOverview"));
    connect(action, &QAction::triggered, this, [this] { open_(); });
}

bool Openers::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            open_();
            return true;
        }
        break;
    case QEvent::ContextMenu:
        // popup returns at once, and the true that follows keeps the display from handling the
        // event itself.
        menu_->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    default:
        break;
    }
    return false;
}

} // namespace overview
