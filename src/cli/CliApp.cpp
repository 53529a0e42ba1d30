#include "cli/CliApp.h"

#include "cli/BatchPlan.h"
#include "cli/CliControls.h"
#include "cli/CliHelp.h"
#include "cli/CommandLine.h"
#include "cli/UsageError.h"
#include "generation/Options.h"
#include "settings/ProfileFile.h"
#include "settings/SettingsStore.h"
#include "settings/WholeFile.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>

namespace korvel {

namespace {

std::string utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

std::string inGuillemets(const std::filesystem::path& path) {
    return "«" + utf8(path) + "»";
}

// The choices of the window's settings file, read by the window's own rules. A file named on
// the command line must be there; the default one may be missing, as it is before the window's
// first save, and then the first-start choices stand. Either is read through one descriptor that
// is looked at first, so a FIFO or a huge file in its place neither blocks nor fills the memory.
Options loadChoices(const SettingsFile& file, bool named, Options options) {
    const std::filesystem::path& path = file.path;
    if (path.empty())
        throw UsageError("--settings: не удалось найти файл настроек окна (ни папку программы, ни "
                         "папку настроек пользователя); укажите файл: --settings=ФАЙЛ");
    const FileBytes read = readFileBytes(path, kMaxWholeFileSize, file.ownership);
    if (read.error == FileRefusal::TooLarge)
        throw UsageError("--settings: файл " + inGuillemets(path) + " больше " +
                         std::to_string(kMaxWholeFileSize >> 20) +
                         " МБ - это не файл настроек окна");
    if (named && read.error) {
        if (read.error == std::errc::no_such_file_or_directory ||
            read.error == std::errc::not_a_directory)
            throw UsageError("--settings: нет файла " + inGuillemets(path));
        if (read.error == std::errc::operation_not_permitted)
            throw UsageError("--settings: " + inGuillemets(path) + " - не файл");
        throw UsageError("--settings: не удаётся прочитать файл " + inGuillemets(path));
    }
    // The window's own file that is missing, unreadable or not the user's alone gives the
    // first-start choices, as it does in the window.
    CliControls controls(std::move(options));
    loadSettings(ProfileSnapshot(read.error ? std::string() : read.bytes), controls);
    return controls.chosen();
}

std::string failureText(int error) {
    switch (error) {
    case ENOSPC:
        return "нет места на устройстве";
    case EFBIG:
        return "файл слишком велик";
    case EIO:
        return "ошибка ввода-вывода";
    case EBADF:
        return "стандартный вывод закрыт";
    default:
        return "ошибка " + std::to_string(error) + " (" + std::strerror(error) + ")";
    }
}

std::string bitsText(double bits) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.2f", bits);
    return text.data();
}

} // namespace

CliApp::CliApp(RandomSource& source, OutputSink& out, std::ostream& err,
               SettingsPath defaultSettings)
    : source_(source), out_(out), err_(err), defaultSettings_(std::move(defaultSettings)) {}

int CliApp::run(std::span<const std::string> args) {
    try {
        return generate(args);
    } catch (const UsageError& e) {
        err_ << "korvel-cli: " << e.what() << "\nСправка: korvel-cli --help\n";
        return kWrongUse;
    } catch (const std::bad_alloc&) {
        err_ << "korvel-cli: не хватает памяти\n";
        return kOutputFailed;
    } catch (const std::exception& e) {
        err_ << "korvel-cli: " << e.what() << "\n";
        return kOutputFailed;
    }
}

int CliApp::generate(std::span<const std::string> args) {
    const CliRequest request = parseCommandLine(args);
    if (request.help)
        return finish(out_.write(cliHelpText()));
    if (request.version)
        return finish(out_.write(cliVersionText()));

    // The window's first-start choices, then its settings file, then what the command line
    // names.
    Options options;
    if (request.useSettings) {
        const bool named = request.settingsFile.has_value();
        options = loadChoices(named ? *request.settingsFile : defaultSettings_(), named,
                              std::move(options));
    }
    if (request.groupsGiven) {
        options.groups = request.groups;
        options.useOther = request.other.has_value();
        options.otherSymbols = request.other.value_or(std::string());
    }
    const std::unique_ptr<BatchPlan> plan = makeBatchPlan(request, options);
    if (request.entropy) {
        const double bits = plan->entropyBits();
        err_ << "Стойкость одного пароля: " << bitsText(bits) << " бит\n";
        err_.flush();
        // The line was asked for: lost, it fails the run as lost passwords do, and none are
        // made. There is nowhere left to say so.
        if (!err_)
            return kOutputFailed;
    }

    return finish(plan->run(source_, out_));
}

int CliApp::finish(const WriteResult& result) {
    switch (result.kind) {
    case WriteResult::Kind::Written:
        return 0;
    case WriteResult::Kind::Closed:
        return kPipeClosed;
    case WriteResult::Kind::Failed:
        break;
    }
    err_ << "korvel-cli: не удалось записать пароли: " << failureText(result.error) << "\n";
    return kOutputFailed;
}

} // namespace korvel
