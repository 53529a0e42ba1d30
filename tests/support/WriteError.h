#pragma once

#include "settings/ProfileFile.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <string>

namespace korvel::test {

// Matches a call that fails with the one message the program shows for every refused write:
//   EXPECT_THAT([&] { SaveSettings(file, controls); }, FailsWithWriteError(path));
inline auto FailsWithWriteError(const std::filesystem::path& shownPath) {
    return testing::ThrowsMessage<ProfileWriteError>(
        testing::StrEq("Unable to write to " + Utf8(shownPath)));
}

} // namespace korvel::test
