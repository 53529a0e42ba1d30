#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvel {

// The text of a profile (INI) file, read and changed in memory the way Windows' profile services
// do, so that files written by earlier versions or edited by hand read the same here.
//
// Reading: lines end at CR LF, LF or a lone CR. Blanks (space, tab, vertical tab) around a line,
// a key and a value are trimmed, then one outer pair of matching quotes ("..." or '...') is
// removed. Section and key names match without regard to case. A line whose first non-blank
// character is ';' is a comment; only the first '=' splits a line; lines before the first section
// belong to none. Of duplicate keys the first counts, of a repeated section only the first.
//
// Writing keeps every line it does not change byte for byte and ends the lines it writes with
// CR LF.

// The value of the key, or nothing when the section or the key is missing. A NUL byte ends the
// value, as it would in a C string.
std::optional<std::string> findProfileValue(std::string_view content, std::string_view section,
                                            std::string_view key);

// The content with the key set to the value: an existing key keeps its place and spelling, a new
// key goes after the last line of its section, a new section goes at the end of the text.
// The value must pass ProfileCanStore.
std::string setProfileValue(std::string_view content, std::string_view section,
                            std::string_view key, std::string_view value);

// False for a value that cannot be kept on one line: one holding CR, LF or NUL.
bool profileCanStore(std::string_view value);

// The value as it is written after '=': unchanged, or inside one added pair of double quotes when
// the trimming read would otherwise alter it (blanks at an edge, or wrapped in matching quotes).
std::string quoteProfileValue(std::string_view value);

} // namespace korvel
