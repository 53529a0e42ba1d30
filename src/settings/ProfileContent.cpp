/*
 * Holds a profile file's text in the encoding it came in and translates only at the edges. A
 * UTF-16 file is widened into the held form on construction. find and set widen the code-page-1251
 * arguments so that the ProfileText rules match them against that form. bytes() writes the held
 * form back as UTF-16LE behind the mark.
 */
#include "settings/ProfileContent.h"

#include "settings/ProfileText.h"
#include "text/Cp1251.h"
#include "text/Utf16Units.h"

#include <cstddef>
#include <utility>

namespace korvel {

namespace {

// The UTF-16LE byte order mark; only a file whose bytes start with it is read as UTF-16.
constexpr std::string_view kUtf16Mark = "\xFF\xFE";

// Byte 0x98 has no character in the code page. Windows turns it into U+0098 and back, so a
// value holding it keeps it through a UTF-16 file.
constexpr unsigned char kNoCharacterByte = 0x98;
constexpr char16_t kUnitFor98 = 0x0098;

// Code-page-1251 bytes in the form the UTF-16 text is held in.
std::string wide(std::string_view cp1251) {
    const std::u16string units = decodeCp1251(cp1251);
    std::string out;
    out.reserve(units.size() * 2);
    for (std::size_t i = 0; i < units.size(); ++i) {
        // The byte at the same position decides the unit, so 0x98 is held as U+0098 whatever the
        // decoding gives it, and narrow turns it back into 0x98.
        const bool noCharacter = static_cast<unsigned char>(cp1251[i]) == kNoCharacterByte;
        appendUnit(noCharacter ? kUnitFor98 : units[i], out);
    }
    return out;
}

// The held form back as code-page-1251 bytes; a character the code page lacks, a surrogate pair
// as one, becomes '?'.
std::string narrow(std::string_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (std::size_t at = 0; at < wide.size();) {
        const char16_t unit = nextUnit(wide, at);
        // A high surrogate followed by a low one consumes both, so the pair yields a single output
        // byte; a lone surrogate consumes only itself.
        if (isHighSurrogate(unit) && at < wide.size()) {
            std::size_t next = at;
            if (isLowSurrogate(nextUnit(wide, next)))
                at = next;
        }
        if (unit == kUnitFor98)
            out.push_back(static_cast<char>(kNoCharacterByte));
        else
            out.push_back(encodeCp1251Char(unit).value_or('?'));
    }
    return out;
}

} // namespace

ProfileContent::ProfileContent(std::string bytes) {
    if (!bytes.starts_with(kUtf16Mark)) {
        text_ = std::move(bytes);
        return;
    }
    utf16_ = true;
    const std::string_view units = std::string_view(bytes).substr(kUtf16Mark.size());
    text_.reserve(units.size() / 2);
    // Units are little-endian: the bytes 0x41 0x04 give the unit 0x0441.
    for (std::size_t i = 0; i + 1 < units.size(); i += 2) {
        const auto low = static_cast<unsigned char>(units[i]);
        const auto high = static_cast<unsigned char>(units[i + 1]);
        appendUnit(static_cast<char16_t>(low | (high << 8)), text_);
    }
    // An odd final byte is kept aside and appended again by bytes(), so the file's length survives
    // a rewrite.
    if (units.size() % 2 != 0)
        oddByte_.push_back(units.back());
}

std::optional<std::string> ProfileContent::find(std::string_view section,
                                                std::string_view key) const {
    if (!utf16_)
        return findProfileValue(text_, section, key);
    std::optional<std::string> value = findProfileValue(text_, wide(section), wide(key));
    if (value)
        value = narrow(*value);
    return value;
}

void ProfileContent::set(std::string_view section, std::string_view key, std::string_view value) {
    text_ = utf16_ ? setProfileValue(text_, wide(section), wide(key), wide(value))
                   : setProfileValue(text_, section, key, value);
}

std::string ProfileContent::bytes() const& {
    if (!utf16_)
        return text_;
    std::string bytes;
    bytes.reserve(kUtf16Mark.size() + text_.size() * 2 + oddByte_.size());
    bytes.append(kUtf16Mark);
    for (std::size_t at = 0; at < text_.size();) {
        const char16_t unit = nextUnit(text_, at);
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    bytes.append(oddByte_);
    return bytes;
}

std::string ProfileContent::bytes() && {
    if (!utf16_)
        return std::move(text_);
    return static_cast<const ProfileContent&>(*this).bytes();
}

} // namespace korvel
