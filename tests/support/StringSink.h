#pragma once

#include "policy/OutputSink.h"

#include <cerrno>
#include <cstddef>
#include <limits>
#include <string>

namespace korvel::test {

// Collects what a stream writes; optionally refuses every write after the first few, as a disk
// that fills up or a reader that goes away.
class StringSink : public OutputSink {
public:
    std::string text;
    std::size_t writes = 0;
    std::size_t acceptedWrites = std::numeric_limits<std::size_t>::max();
    WriteResult refusal{WriteResult::Kind::Failed, ENOSPC};

    WriteResult write(std::string_view bytes) override {
        if (writes == acceptedWrites)
            return refusal;
        ++writes;
        text.append(bytes);
        return {};
    }
};

} // namespace korvel::test
