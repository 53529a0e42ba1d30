#include "generation/CharacterPool.h"

namespace korvel {

namespace {

void AppendRange(std::string& pool, int first, int last) {
    for (int code = first; code <= last; ++code)
        pool.push_back(static_cast<char>(code));
}

} // namespace

std::string BuildPool(const TOptions& options) {
    std::string pool;
    pool.reserve(126 + (options.CB_O ? options.Other.size() : 0));
    if (options.CB_N)
        AppendRange(pool, '0', '9');
    if (options.CB_LS)
        AppendRange(pool, 'a', 'z');
    if (options.CB_LB)
        AppendRange(pool, 'A', 'Z');
    if (options.CB_RS)
        AppendRange(pool, 0xE0, 0xFF); // а..я
    if (options.CB_RB)
        AppendRange(pool, 0xC0, 0xDF); // А..Я
    if (options.CB_O)
        pool += options.Other; // repeats keep their weight
    return pool;
}

} // namespace korvel
