// Fuzz entry for a profile file's bytes in either form, code page 1251 or UTF-16LE behind its
// byte order mark: read and written back unchanged; one key set reads back as set, the other keys
// as before, the form stays, and every line but the changed one keeps its units.

#include "settings/ProfileContent.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The file as the units its lines are made of: bytes, or UTF-16 units after the mark (an odd
// last byte left out).
std::vector<unsigned> units(std::string_view bytes, bool utf16) {
    std::vector<unsigned> units;
    if (!utf16) {
        for (const char c : bytes)
            units.push_back(static_cast<unsigned char>(c));
        return units;
    }
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<unsigned char>(bytes[i]) |
                        (static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8));
    return units;
}

bool isBreak(unsigned unit) {
    return unit == '\r' || unit == '\n';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const korvel::ProfileContent content(bytes);
    if (content.bytes() != bytes)
        std::abort();

    constexpr std::array<std::string_view, 4> kEys{"CB_S", "KSimv", "Other", ""};
    std::array<std::optional<std::string>, kEys.size()> before;
    for (std::size_t i = 0; i < kEys.size(); ++i)
        before[i] = content.find("Option", kEys[i]);

    // Code page 1251 throughout: Russian, the byte without a character, blanks that need quotes.
    const std::string value = " \"=;'\xB9\x98\xFF\xE0 ";
    korvel::ProfileContent changed(bytes);
    changed.set("Option", "KSimv", value);
    const std::string after = changed.bytes();
    const korvel::ProfileContent reread(after);
    if (reread.utf16() != content.utf16() || reread.find("Option", "KSimv") != value)
        std::abort();
    for (std::size_t i = 0; i < kEys.size(); ++i) {
        if (kEys[i] != "KSimv" && reread.find("Option", kEys[i]) != before[i])
            std::abort();
    }

    // What the change took away lies inside one line: no line break but its own, at its end.
    const std::vector<unsigned> old = units(bytes, content.utf16());
    const std::vector<unsigned> now = units(after, content.utf16());
    const std::size_t shorter = std::min(old.size(), now.size());
    std::size_t prefix = 0;
    while (prefix < shorter && old[prefix] == now[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < shorter - prefix &&
           old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix])
        ++suffix;
    std::size_t end = old.size() - suffix;
    if (end > prefix && old[end - 1] == '\n')
        --end;
    if (end > prefix && old[end - 1] == '\r')
        --end;
    if (std::any_of(old.begin() + static_cast<std::ptrdiff_t>(prefix),
                    old.begin() + static_cast<std::ptrdiff_t>(end), isBreak))
        std::abort();
    // An odd last byte of a UTF-16 file stays last.
    if (content.utf16() && bytes.size() % 2 != 0 && after.back() != bytes.back())
        std::abort();
    return 0;
}
