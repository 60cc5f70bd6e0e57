/*
 * Walks a list of controls in either direction to find the next one that can take the focus. Each
 * candidate is tested for being shown and enabled and, unless covered ones count too, for siblings
 * lying over it or its containers. Nothing is stored between calls.
 */
#include "ui/focuschain.h"

#include <QWidget>

namespace ui {

namespace {

// A shown sibling created after the widget lies above it; one over its centre covers it.
bool coveredBySibling(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    if (!parent)
        return false;
    const QObjectList &siblings = parent->children();
    const QPoint centre = widget->geometry().center();
    // children() runs from the bottom of the stack to the top, so only later entries can cover the
    // widget.
    for (qsizetype i = siblings.indexOf(widget) + 1; i < siblings.size(); ++i) {
        const auto *above = qobject_cast<const QWidget *>(siblings.at(i));
        if (above && !above->isHidden() && !above->isWindow() && above->geometry().contains(centre))
            return true;
    }
    return false;
}

} // namespace

bool isUncovered(const QWidget *widget)
{
    if (!widget->isVisible() || !widget->isEnabled())
        return false;
    for (const QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget())
        if (coveredBySibling(w))
            return false;
    return true;
}

QWidget *nextInChain(const QList<QWidget *> &chain, const QWidget *current, bool forward,
                     Reach reach)
{
    const qsizetype count = chain.size();
    qsizetype at = chain.indexOf(const_cast<QWidget *>(current));
    // Chosen so that step 1 lands on the first entry going forward, on the last going backward.
    if (at < 0)
        at = forward ? count - 1 : 0;
    for (qsizetype step = 1; step <= count; ++step) {
        // Adding count keeps the index from going negative: of 4 entries, one back from 0 is (0 -
        // 1 + 4) % 4 = 3. The last step returns to the start, so current itself may be the answer.
        const qsizetype i = forward ? (at + step) % count : (at - step + count) % count;
        const QWidget *candidate = chain.at(i);
        const bool reached = reach == Reach::uncovered
                                 ? isUncovered(candidate)
                                 : candidate->isVisible() && candidate->isEnabled();
        if (reached)
            return chain.at(i);
    }
    return nullptr;
}

} // namespace ui
