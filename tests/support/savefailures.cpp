/*
 * Hands out recorded saves oldest first, one per call, and waits up to ten seconds only when none
 * is queued.
 */
#include "support/savefailures.h"

QList<store::SaveFailure> nextFailures(QSignalSpy &spy)
{
    if (spy.isEmpty() && !spy.wait(10'000))
        return {{QStringLiteral("-"), QStringLiteral("no answer")}};
    return spy.takeFirst().at(0).value<QList<store::SaveFailure>>();
}
