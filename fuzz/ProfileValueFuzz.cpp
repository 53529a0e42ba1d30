// Fuzz entry for values of any shape through the write path: the first line of the input is the
// value, the rest the file. A value the file can hold must read back byte for byte, quoted or
// not, and leave every other key as it was; one it cannot hold (CR, LF, NUL) must be refused.

#include "settings/ProfileText.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    // "\x01" in the first byte makes the value take a line break or NUL, to reach the refusal.
    const bool raw = !input.empty() && input.front() == '\x01';
    if (raw)
        input.remove_prefix(1);
    const std::size_t split = raw ? std::min<std::size_t>(input.size(), 8) : input.find('\n');
    const std::string value(input.substr(0, split));
    const std::string_view content =
        split == std::string_view::npos ? std::string_view() : input.substr(split + (raw ? 0 : 1));

    if (!korvel::profileCanStore(value)) {
        if (value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos)
            std::abort();
        return 0;
    }
    // Quoted exactly when the read would otherwise change it.
    const std::string quoted = korvel::quoteProfileValue(value);
    if (quoted != value && quoted != "\"" + value + "\"")
        std::abort();

    constexpr std::array<std::string_view, 4> kEys{"CB_S", "KSimv", "CB_O", "Other"};
    std::array<std::optional<std::string>, kEys.size()> before;
    for (std::size_t i = 0; i < kEys.size(); ++i)
        before[i] = korvel::findProfileValue(content, "Option", kEys[i]);

    const std::string changed = korvel::setProfileValue(content, "Option", "Other", value);
    // A NUL inside the file's own text ends a value where it stands; the value written has none.
    if (korvel::findProfileValue(changed, "Option", "Other") != value)
        std::abort();
    for (std::size_t i = 0; i + 1 < kEys.size(); ++i) {
        if (korvel::findProfileValue(changed, "Option", kEys[i]) != before[i])
            std::abort();
    }
    // Writing the same value again changes nothing.
    if (korvel::setProfileValue(changed, "Option", "Other", value) != changed)
        std::abort();
    return 0;
}
