#include "generation/CharacterPool.h"

namespace korvel {

std::string BuildPool(const Options& options) {
    std::string pool;
    pool.reserve(126 + (options.useOther ? options.otherSymbols.size() : 0));
    for (const CharacterGroupInfo& info : kCharacterGroups) {
        if (!options.Has(info.group))
            continue;
        for (unsigned code = info.first; code <= info.last; ++code)
            pool.push_back(static_cast<char>(code));
    }
    if (options.useOther)
        pool += options.otherSymbols; // repeats keep their weight
    return pool;
}

} // namespace korvel
