#pragma once

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#include <cstdint>

namespace korvel::test {

// While it lives, no file may grow past the given size, for root too, as on a disk that fills up
// during a write. The signal such a write raises is ignored, so the write only fails. The old
// limit and signal handling come back when it ends, however the test ends.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uintmax_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Whether the limit could be set.
    bool holds() const { return holds_; }

private:
    rlimit old_{};
    void (*oldSignal_)(int) = SIG_DFL;
    bool saved_ = false; // the old limit was read, so there is something to give back
    bool holds_ = false;
};

} // namespace korvel::test
#endif
