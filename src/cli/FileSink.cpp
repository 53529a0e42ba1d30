#include "cli/FileSink.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace korvel {

WriteResult FileSink::write(std::string_view bytes) {
    // One call may take less than asked (a pipe, a signal); the rest follows in the next.
    constexpr std::size_t kMaxBytesAtOnce = 1u << 30;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t ask = std::min(bytes.size() - done, kMaxBytesAtOnce);
#ifdef _WIN32
        const int wrote = _write(descriptor_, bytes.data() + done, static_cast<unsigned>(ask));
#else
        const ssize_t wrote = ::write(descriptor_, bytes.data() + done, ask);
#endif
        if (wrote < 0) {
            const int error = errno;
            if (error == EINTR)
                continue;
            if (error == EPIPE)
                return {WriteResult::Kind::Closed, error};
            return {WriteResult::Kind::Failed, error};
        }
        if (wrote == 0)
            return {WriteResult::Kind::Failed, EIO};
        done += static_cast<std::size_t>(wrote);
    }
    return {};
}

} // namespace korvel
