#pragma once

#include <cstdint>
#include <string>

namespace korvel {

// The main window's choices, copied out of its controls at the moment they are needed.
// Other is code-page-1251 bytes. The counts are taken as the count fields read them: usually
// 1..1024, but a field that still has the focus can hand over 0, a negative number or up to 9999.
struct TOptions {
    bool CB_N = true;   // digits
    bool CB_LS = true;  // Latin lowercase
    bool CB_LB = false; // Latin uppercase
    bool CB_RS = false; // Russian lowercase
    bool CB_RB = false; // Russian uppercase
    bool CB_O = false;  // the other-symbols text
    std::string Other;
    std::int32_t KSimv = 5;   // characters per password
    std::int32_t KStrok = 10; // number of passwords
    bool CB_S = false;        // save the choices on exit
};

} // namespace korvel
