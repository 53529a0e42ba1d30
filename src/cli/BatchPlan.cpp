#include "cli/BatchPlan.h"

#include "cli/PassphrasePlan.h"
#include "cli/PasswordPlan.h"
#include "cli/UsageError.h"

namespace korvel {

std::unique_ptr<BatchPlan> makeBatchPlan(const CliRequest& request, const Options& options) {
    if (request.words)
        return std::make_unique<PassphrasePlan>(
            request, request.count.value_or(static_cast<std::uint64_t>(options.passwordCount)));
    if (request.wordList)
        throw UsageError("--wordlist: список слов нужен для фраз: укажите и --words N");
    if (request.separator)
        throw UsageError("--separator: разделитель слов нужен для фраз: укажите и --words N");
    return std::make_unique<PasswordPlan>(request, options);
}

} // namespace korvel
