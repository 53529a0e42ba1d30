#include "settings/ProfileText.h"

#include <cstddef>
#include <cstring>

namespace korvel {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v';
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    }
    return true;
}

bool isQuote(char c) {
    return c == '"' || c == '\'';
}

// One line of the text: [begin, end) is its content, next is where the following line starts
// (after the CR LF, LF or lone CR that ends it, or the end of the text).
struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t next = 0;
};

Line lineAt(std::string_view content, std::size_t begin) {
    Line line{begin, begin, begin};
    // memchr, because a value may be a line of a hundred megabytes that every key's search
    // walks; the CR is looked for only before the next LF, so each line is read once.
    const char* start = content.data() + begin;
    const std::size_t rest = content.size() - begin;
    const auto* lf = static_cast<const char*>(std::memchr(start, '\n', rest));
    const std::size_t untilLf = lf ? static_cast<std::size_t>(lf - start) : rest;
    const auto* cr = static_cast<const char*>(std::memchr(start, '\r', untilLf));
    const std::size_t brk = begin + (cr ? static_cast<std::size_t>(cr - start) : untilLf);
    if (brk == content.size()) {
        line.end = line.next = content.size();
        return line;
    }
    line.end = brk;
    line.next = brk + 1;
    if (content[brk] == '\r' && line.next < content.size() && content[line.next] == '\n')
        ++line.next;
    return line;
}

enum class LineKind { Blank, Comment, Section, Key, Other };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;  // section or key name, trimmed
    std::string_view value; // raw text after the first '=', for a key
};

ParsedLine parse(std::string_view text) {
    ParsedLine parsed;
    text = trimBlanks(text);
    if (text.empty()) {
        parsed.kind = LineKind::Blank;
    } else if (text.front() == ';') {
        parsed.kind = LineKind::Comment;
    } else if (text.front() == '[') {
        // Text after ']' is ignored, and a header that never closes still opens its section.
        text.remove_prefix(1);
        parsed.kind = LineKind::Section;
        parsed.name = trimBlanks(text.substr(0, text.find(']')));
    } else if (const std::size_t eq = text.find('='); eq != std::string_view::npos) {
        parsed.kind = LineKind::Key;
        parsed.name = trimBlanks(text.substr(0, eq));
        parsed.value = text.substr(eq + 1);
    }
    return parsed;
}

std::string_view unquote(std::string_view value) {
    value = trimBlanks(value);
    if (value.size() >= 2 && isQuote(value.front()) && value.back() == value.front()) {
        value.remove_prefix(1);
        value.remove_suffix(1);
    }
    return value;
}

} // namespace

std::optional<std::string> findProfileValue(std::string_view content, std::string_view section,
                                            std::string_view key) {
    bool inSection = false;
    for (std::size_t pos = 0; pos < content.size();) {
        const Line line = lineAt(content, pos);
        pos = line.next;
        const ParsedLine parsed = parse(content.substr(line.begin, line.end - line.begin));
        if (parsed.kind == LineKind::Section) {
            if (inSection)
                return std::nullopt; // only the first section of that name is searched
            inSection = sameName(parsed.name, section);
        } else if (inSection && parsed.kind == LineKind::Key && sameName(parsed.name, key)) {
            std::string_view value = unquote(parsed.value);
            return std::string(value.substr(0, value.find('\0')));
        }
    }
    return std::nullopt;
}

std::string setProfileValue(std::string_view content, std::string_view section,
                            std::string_view key, std::string_view value) {
    const std::string quoted = quoteProfileValue(value);
    std::string result;

    bool inSection = false;
    bool sectionSeen = false;
    std::size_t insertAt = content.size();
    for (std::size_t pos = 0; pos < content.size();) {
        const Line line = lineAt(content, pos);
        pos = line.next;
        const ParsedLine parsed = parse(content.substr(line.begin, line.end - line.begin));
        if (parsed.kind == LineKind::Section) {
            if (inSection)
                break;
            inSection = sameName(parsed.name, section);
            if (inSection) {
                sectionSeen = true;
                insertAt = line.next;
            }
            continue;
        }
        if (!inSection || parsed.kind == LineKind::Blank)
            continue;
        if (parsed.kind == LineKind::Key && sameName(parsed.name, key)) {
            // The key keeps its place and the spelling it has in the file.
            result.reserve(content.size() + quoted.size() + 2);
            result.append(content.substr(0, line.begin));
            result.append(parsed.name).append("=").append(quoted).append("\r\n");
            result.append(content.substr(line.next));
            return result;
        }
        // New keys go after the section's last non-blank line, so that blank lines which
        // separate it from the next section stay where they are.
        insertAt = line.next;
    }

    std::string added;
    if (insertAt > 0 && insertAt == content.size() && content.back() != '\n' &&
        content.back() != '\r')
        added = "\r\n";
    if (!sectionSeen) {
        // insertAt is still the end of the text: a new section goes last.
        added.append("[").append(section).append("]\r\n");
    }
    added.append(key).append("=").append(quoted).append("\r\n");

    result.reserve(content.size() + added.size());
    result.append(content.substr(0, insertAt));
    result.append(added);
    result.append(content.substr(insertAt));
    return result;
}

bool profileCanStore(std::string_view value) {
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::string quoteProfileValue(std::string_view value) {
    const bool edgeBlank = !value.empty() && (isBlank(value.front()) || isBlank(value.back()));
    const bool wrapped =
        value.size() >= 2 && isQuote(value.front()) && value.back() == value.front();
    if (edgeBlank || wrapped)
        return std::string("\"").append(value).append("\"");
    return std::string(value);
}

} // namespace korvel
