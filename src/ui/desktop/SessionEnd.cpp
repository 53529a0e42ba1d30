#include "ui/desktop/SessionEnd.h"

namespace korvel {

namespace {
bool ending = false;
} // namespace

bool SessionEnding() {
    return ending;
}

void BeginSessionEnd() {
    ending = true;
}

} // namespace korvel
