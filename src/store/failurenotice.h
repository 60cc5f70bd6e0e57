#pragma once

#include "store/fileerror.h"

#include <QList>

#include <optional>

namespace store {

// When the user hears that saving in the background fails: once, after saves have kept failing
// for a minute. A save without failures starts it over. Times are milliseconds on a monotonic
// clock.
class FailureNotice
{
public:
    static constexpr qint64 patienceMs = 60 * 1000;

    // The outcome of one save at nowMs. True when the user is to be told now.
    bool record(const QList<SaveFailure> &failures, qint64 nowMs);

private:
    std::optional<qint64> failingSinceMs_;
    bool told_ = false;
};

} // namespace store
