#include "ui/announcer.h"

namespace ui {

Announcer::Announcer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("announcer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    hide();
}

void Announcer::say(const QString &message)
{
    if (message.isEmpty())
        return;
    message_ = message;
    ++count_;
    // Appearing is what is heard; the name is read then.
    setAccessibleName(message);
    show();
    hide();
}

} // namespace ui
