/*
 * Reduces the outcomes of successive saves to at most one notice for each unbroken run of
 * failures.
 */
#include "store/failurenotice.h"

namespace store {

bool FailureNotice::record(const QList<SaveFailure> &failures, qint64 nowMs)
{
    if (failures.isEmpty()) {
        failingSinceMs_.reset();
        told_ = false;
        return false;
    }
    if (!failingSinceMs_)
        failingSinceMs_ = nowMs;
    // With a first failure at 5000, the earliest true comes at 65000.
    if (told_ || nowMs - *failingSinceMs_ < patienceMs)
        return false;
    told_ = true;
    return true;
}

} // namespace store
