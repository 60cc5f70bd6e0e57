#pragma once

#include <QList>

class QWidget;

namespace ui {

// Whether the user can see the widget: shown, enabled, and neither it nor a container of it lies
// under a shown sibling higher in the stack.
bool isUncovered(const QWidget *widget);

enum class Reach
{
    uncovered, // shown and not covered: what the user can see
    shown,     // shown, even under another control
};

// The control after current in the chain (before it when backwards) that can be reached; from
// the start (or the end) when current is not in the chain. Null when none can be reached.
QWidget *nextInChain(const QList<QWidget *> &chain, const QWidget *current, bool forward,
                     Reach reach = Reach::uncovered);

} // namespace ui
