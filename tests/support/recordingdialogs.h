#pragma once

#include "app/dialogs.h"

#include <QList>
#include <QStringList>

// Records what the window tells the user and answers its questions as told; without answers it
// gives up a save that failed.
class RecordingDialogs final : public Dialogs
{
public:
    void inform(QWidget *, const QString &text) override { informed << text; }
    void notify(QWidget *, const QString &text) override { notes << text; }
    SaveChoice saveFailed(QWidget *, const QString &text) override
    {
        saveProblems << text;
        return answers.isEmpty() ? SaveChoice::discard : answers.takeFirst();
    }

    QStringList informed;
    QStringList notes;
    QStringList saveProblems;
    QList<SaveChoice> answers;
};
