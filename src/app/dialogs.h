#pragma once

#include <QString>

class QWidget;

// The few questions and notes the main window puts to the user; tests answer them by hand.
class Dialogs
{
public:
    enum class SaveChoice
    {
        retry,
        discard
    };

    virtual ~Dialogs() = default;
    virtual void inform(QWidget *parent, const QString &text) = 0;
    // A note that does not hold up the work: the window stays usable while it shows.
    virtual void notify(QWidget *parent, const QString &text) = 0;
    virtual SaveChoice saveFailed(QWidget *parent, const QString &text) = 0;
};

class MessageBoxDialogs final : public Dialogs
{
public:
    void inform(QWidget *parent, const QString &text) override;
    void notify(QWidget *parent, const QString &text) override;
    SaveChoice saveFailed(QWidget *parent, const QString &text) override;
};
