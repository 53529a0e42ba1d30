#include "generation/CharacterPool.h"

#include "text/Cp1251.h"

#include <algorithm>

namespace korvel {

std::string buildPool(const Options& options) {
    std::string pool;
    pool.reserve(126 + (options.useOther ? options.otherSymbols.size() : 0));
    for (const CharacterGroupInfo& info : kCharacterGroups) {
        if (!options.has(info.group))
            continue;
        for (unsigned code = info.first; code <= info.last; ++code)
            pool.push_back(static_cast<char>(code));
    }
    // Repeats keep their weight. A control byte that a settings file brought is left where it
    // is, so the file keeps it, and out of the pool.
    if (options.useOther)
        std::copy_if(options.otherSymbols.begin(), options.otherSymbols.end(),
                     std::back_inserter(pool), isPasswordByte);
    return pool;
}

} // namespace korvel
