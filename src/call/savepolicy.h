#pragma once

#include "call/session.h"

#include <QtGlobal>

#include <optional>

namespace call {

// When what changed is written, on elapsed times handed in. Every change the session reports and
// every edit of the notebook comes here; the answer says whether to keep a snapshot now, to wait
// for a pause of the notebook first (the window's single-shot timer, which asks again when it
// runs out) or to do nothing. The desktop session's end and the program's end save everything
// and wait for it; after the program's end nothing is written in the background any more.
class SavePolicy
{
public:
    // The pause after the last change of the notebook before it is saved, the longest time a
    // change of it waits while typing goes on, and the longest time between two saves during a
    // call.
    static constexpr qint64 notebookPauseMs = 3000;
    static constexpr qint64 notebookLongestWaitMs = 30'000;
    static constexpr qint64 callSaveIntervalMs = 60'000;

    enum class Occasion
    {
        asked,      // a save in the background now, whatever changed
        sessionEnd, // the desktop session may end; the program goes on
        programEnd, // "Beenden": the last save
    };

    struct Step
    {
        enum class Action
        {
            nothing,     // leave a pause that runs as it is
            wait,        // (re)start the pause with waitMs
            keep,        // hand a snapshot to the archive now; no pause runs
            saveAndWait, // save everything now and wait for it; no pause runs
        };
        Action action = Action::nothing;
        qint64 waitMs = 0;

        friend bool operator==(const Step &, const Step &) = default;
    };

    Step changed(Change change, qint64 nowMs);
    // The notebook's pause ran out.
    Step pauseOver(qint64 nowMs);
    Step occasion(Occasion occasion, qint64 nowMs);

    bool ended() const { return ended_; }

private:
    Step saved(Step::Action action, qint64 nowMs);

    qint64 lastSaveMs_ = 0;
    std::optional<qint64> firstUnsavedEditMs_; // of the notebook
    bool ended_ = false;
};

} // namespace call
