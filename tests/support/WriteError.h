#pragma once

#include "settings/ProfileFile.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace korvel::test {

// Matches a call that fails with the one message the program shows for every refused write:
//   EXPECT_THAT([&] { SaveSettings(file, controls); }, failsWithWriteError(path));
inline auto failsWithWriteError(const std::filesystem::path& shownPath) {
    return testing::ThrowsMessage<ProfileWriteError>(
        testing::StrEq("Unable to write to " + utf8(shownPath)));
}

// The same, and the failure carries the reason why it was refused.
inline auto failsWithWriteError(const std::filesystem::path& shownPath, std::errc reason) {
    return testing::Throws<ProfileWriteError>(
        testing::AllOf(testing::Property(&ProfileWriteError::what,
                                         testing::StrEq("Unable to write to " + utf8(shownPath))),
                       testing::Property(&ProfileWriteError::reason,
                                         testing::Eq(std::make_error_condition(reason)))));
}

} // namespace korvel::test
