#pragma once

#include <QWidget>

namespace ui {

// Tells a screen reader what just happened, once, wherever the focus is. Orca speaks a
// notification that appears ("Benachrichtigung Gespräch beendet, 0,36 DM."); a changed name or
// description it does not hear from Qt. The object takes no room, no click and no focus, and it
// is hidden again at once, so flat review never finds an old message.
class Announcer : public QWidget
{
    Q_OBJECT
public:
    explicit Announcer(QWidget *parent);

    void say(const QString &message);

    // What was said last, and how often anything was said.
    QString message() const { return message_; }
    int count() const { return count_; }

private:
    QString message_;
    int count_ = 0;
};

} // namespace ui
