/*
 * Holds the file-size resource limit low for its lifetime, turning growth past it into a failed
 * write instead of a signal.
 */
#include "FileSizeLimit.h"

#ifndef _WIN32
#include <csignal>

namespace korvel::test {

FileSizeLimit::FileSizeLimit(std::uintmax_t bytes) {
    if (getrlimit(RLIMIT_FSIZE, &old_) != 0)
        return;
    saved_ = true;
    // SIGXFSZ would otherwise end the process at the limit; with it ignored, the write returns an
    // error.
    oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_;
    small.rlim_cur = static_cast<rlim_t>(bytes);
    holds_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
}

FileSizeLimit::~FileSizeLimit() {
    if (!saved_)
        return;
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldSignal_);
}

} // namespace korvel::test
#endif
