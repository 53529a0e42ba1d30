#pragma once

#include <string_view>

namespace korvel {

struct WriteResult {
    enum class Kind {
        Written, // every byte went out
        Closed,  // the reader went away (a closed pipe): stop quietly
        Failed,  // anything else (a full disk): report it
    };
    Kind kind = Kind::Written;
    int error = 0; // the errno value of a failure
};

// Where the passwords go: standard output in the program, a string in tests.
class OutputSink {
public:
    OutputSink() = default;
    virtual ~OutputSink() = default;
    // Used only through a reference: a copy would slice off where the bytes go.
    OutputSink(const OutputSink&) = delete;
    OutputSink& operator=(const OutputSink&) = delete;

    // Writes all of bytes or reports why not. A failure may leave a first part written.
    virtual WriteResult write(std::string_view bytes) = 0;
};

} // namespace korvel
