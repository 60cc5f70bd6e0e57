#pragma once

#include <QList>
#include <QObject>

#include <functional>

class QMenu;
class QWidget;

namespace overview {

// The one line the tooltip over the month's charges adds.
QString openingHint();

// Opens the overview from a window without a control of its own: a double-click on one of the
// displays, their context menu "Gesprächsübersicht…", and Ctrl+G anywhere in the window.
class Openers : public QObject
{
    Q_OBJECT
public:
    Openers(QWidget *window, const QList<QWidget *> &displays, std::function<void()> open);

    // The context menu while it shows (it is not modal).
    QMenu *menu() const { return menu_; }

    static QString menuText() { return QStringLiteral("Gesprächsübersicht…"); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> open_;
    QMenu *menu_ = nullptr;
};

} // namespace overview
