#pragma once

#include "policy/OutputSink.h"

namespace korvel {

// Writes to an open file descriptor (standard output: 1) with the system's own write, so that
// no library buffer holds back part of a block and every failure is seen where it happens.
class FileSink : public OutputSink {
public:
    explicit FileSink(int descriptor) : descriptor_(descriptor) {}

    WriteResult write(std::string_view bytes) override;

private:
    int descriptor_;
};

} // namespace korvel
