#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvel {

// A profile file's bytes, read and changed by the text rules of ProfileText.h, in either of the
// two forms Windows' profile services read: 8-bit text in code page 1251, or UTF-16LE behind its
// byte order mark (what Notepad saves as "Unicode"). Sections, keys and values go in and come
// out as code-page-1251 bytes either way, and a UTF-16 file stays UTF-16 when written back, as
// Windows writes it.
//
// UTF-16 text is held with each of its units in the form UTF-8 gives a character of that value
// (a surrogate too, on its own), so the text rules, which look only at ASCII, work on it as they
// are, and every unit comes back as it was read: the lines a change does not touch keep their
// bytes, characters outside the code page included.
class ProfileContent {
public:
    explicit ProfileContent(std::string bytes);

    bool utf16() const { return utf16_; }

    // The key's value, or nothing when the section or the key is missing. A character of a
    // UTF-16 file that code page 1251 lacks reads as '?', as Windows' 8-bit profile functions
    // give it.
    std::optional<std::string> find(std::string_view section, std::string_view key) const;
    // Sets the key as SetProfileValue does. Section, key and value must pass ProfileCanStore.
    void set(std::string_view section, std::string_view key, std::string_view value);

    // The file's bytes, in the form it was read in.
    std::string bytes() const&;
    std::string bytes() &&;

private:
    bool utf16_ = false;
    std::string text_;
    std::string oddByte_; // the last byte of a UTF-16 file of odd length, which is no unit
};

} // namespace korvel
