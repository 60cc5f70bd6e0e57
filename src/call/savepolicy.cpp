#include "call/savepolicy.h"

#include <algorithm>

namespace call {

SavePolicy::Step SavePolicy::saved(Step::Action action, qint64 nowMs)
{
    // Whatever the snapshot holds is saved, the notebook's waiting edits included.
    lastSaveMs_ = nowMs;
    firstUnsavedEditMs_.reset();
    return {action, 0};
}

SavePolicy::Step SavePolicy::changed(Change change, qint64 nowMs)
{
    // The last save has everything; a change after it is not written in the background.
    if (ended_)
        return {};
    switch (change) {
    case Change::callStarted: // a crash in the call's first minute keeps its start and unit
    case Change::callEnded:
    case Change::entryStored:
    case Change::entryRemoved:
    case Change::newMonth:
        return saved(Step::Action::keep, nowMs);
    case Change::callMetered:
        // A crash during a long call keeps its start line and the charges so far.
        if (nowMs - lastSaveMs_ >= callSaveIntervalMs)
            return saved(Step::Action::keep, nowMs);
        return {};
    case Change::notebookEdited: {
        // Each change restarts the pause, but steady typing is kept no later than the longest
        // wait.
        if (!firstUnsavedEditMs_)
            firstUnsavedEditMs_ = nowMs;
        const qint64 left = notebookLongestWaitMs - (nowMs - *firstUnsavedEditMs_);
        if (left <= 0)
            return saved(Step::Action::keep, nowMs);
        return {Step::Action::wait, std::min(notebookPauseMs, left)};
    }
    }
    return {};
}

SavePolicy::Step SavePolicy::pauseOver(qint64 nowMs)
{
    if (ended_)
        return {};
    return saved(Step::Action::keep, nowMs);
}

SavePolicy::Step SavePolicy::occasion(Occasion occasion, qint64 nowMs)
{
    if (ended_)
        return {};
    if (occasion == Occasion::asked)
        return saved(Step::Action::keep, nowMs);
    if (occasion == Occasion::programEnd)
        ended_ = true;
    return saved(Step::Action::saveAndWait, nowMs);
}

} // namespace call
