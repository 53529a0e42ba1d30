#pragma once

#include <QStringList>

namespace korvel {

// The help window's texts, one entry per line, with no line breaks inside an entry.

// The help text under the header. It opens with five empty lines so that its first
// paragraph begins below the header, which lies over the top of it.
QStringList helpTextLines();

// The header: three empty lines, then the maker's town and the date in one 96-character line,
// placed by blanks so that they flank the maker's-name link.
QStringList headerTextLines();

} // namespace korvel
