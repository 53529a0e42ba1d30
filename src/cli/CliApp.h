#pragma once

#include "generation/RandomSource.h"
#include "policy/OutputSink.h"
#include "settings/SettingsLocation.h"

#include <filesystem>
#include <functional>
#include <ostream>
#include <span>
#include <string>

namespace korvel {

// The whole of korvel-cli but the process: reads the arguments, settles the choices, writes the
// passwords to out and the messages to err. Tests give it a fixed random source and a string.
class CliApp {
public:
    // The status Run returns when the reader of out went away; the program then ends as a closed
    // pipe ends a command (EndOnClosedPipe).
    static constexpr int kPipeClosed = -1;
    static constexpr int kWrongUse = 2;
    static constexpr int kOutputFailed = 1;

    // The window's settings file, for --settings without a file.
    using SettingsPath = std::function<SettingsFile()>;

    CliApp(RandomSource& source, OutputSink& out, std::ostream& err, SettingsPath defaultSettings);

    // 0, kOutputFailed, kWrongUse or kPipeClosed.
    int run(std::span<const std::string> args);

private:
    int generate(std::span<const std::string> args);
    int finish(const WriteResult& result);

    RandomSource& source_;
    OutputSink& out_;
    std::ostream& err_;
    SettingsPath defaultSettings_;
};

} // namespace korvel
