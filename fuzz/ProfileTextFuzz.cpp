// Fuzz entry for reading a profile file's text, and for changing one key in it.

#include "settings/IntegerSyntax.h"
#include "settings/ProfileText.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    constexpr std::array<std::string_view, 4> kEys{"CB_S", "KSimv", "Other", ""};

    std::array<std::string, kEys.size()> before;
    for (std::size_t i = 0; i < kEys.size(); ++i) {
        const auto value = korvel::findProfileValue(content, "Option", kEys[i]);
        if (value) {
            before[i] = *value;
            (void)korvel::parseInteger(*value);
        }
    }

    // A write must read back as written and leave every other key as it read before.
    const std::string value = " \"=;' ";
    const std::string changed = korvel::setProfileValue(content, "Option", "KSimv", value);
    if (korvel::findProfileValue(changed, "Option", "KSimv") != value)
        std::abort();
    for (std::size_t i = 0; i < kEys.size(); ++i) {
        if (kEys[i] == "KSimv")
            continue;
        const auto after = korvel::findProfileValue(changed, "Option", kEys[i]);
        if (after.value_or(std::string()) != before[i])
            std::abort();
    }
    return 0;
}
