/*
 * Lowers only the soft limit, so the destructor may raise it again without privileges, and ignores
 * SIGXFSZ before the limit holds.
 */
#include "support/filesizelimit.h"

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    if (::getrlimit(RLIMIT_FSIZE, &old_) != 0)
        return;
    known_ = true;
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_;
    small.rlim_cur = rlim_t(bytes);
    set_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    if (!known_)
        return;
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
}
