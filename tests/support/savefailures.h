#pragma once

#include "store/fileerror.h"

#include <QList>
#include <QSignalSpy>

// The failures of the next save a spy on a signal that hands them over sees, waiting for it if it
// has not come yet; one failure "no answer" when it does not come.
QList<store::SaveFailure> nextFailures(QSignalSpy &spy);
