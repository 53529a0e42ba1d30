/*
 * Keeps one process-wide flag: false at start, set once, never cleared.
 */
#include "ui/desktop/SessionEnd.h"

namespace korvel {

namespace {
bool ending = false;
} // namespace

bool sessionEnding() {
    return ending;
}

void beginSessionEnd() {
    ending = true;
}

} // namespace korvel
