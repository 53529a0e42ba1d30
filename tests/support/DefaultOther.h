#pragma once

#include <string>

namespace korvel::test {

// The other-symbols text the main window starts with: as the code-page-1251 bytes the settings
// file and the core hold, and as the field shows it.
inline const std::string kDefaultOther = "@#$%&\xB9()[]{}=+-*/|\\`~\"'^!?.,:;_";
inline const std::u16string kDefaultOtherText = u"@#$%&№()[]{}=+-*/|\\`~\"'^!?.,:;_";

} // namespace korvel::test
