/*
 * Supplies the twenty action message texts: the default for an index, a stored list padded to
 * twenty with defaults, and a list whose user part is replaced.
 */
#include "causeeffect/ActionMessages.h"

#include <cstdio>

#include "model/VProto.h"

namespace corvex {

std::string DefaultActionMessage(int32_t index)
{
    if (index >= 0 && index < FixedActionMessageCount)
        return InputFunctionName(index);
    if (index >= FixedActionMessageCount && index < ActionMessageCount) {
        char text[32];
        // Indexes 10..19 become "User Message01".."User Message10"; for example, index 12 gives
        // "User Message03".
        std::snprintf(text, sizeof text, "User Message%02d", index - FixedActionMessageCount + 1);
        return text;
    }
    // Any index outside 0..19 yields an empty text.
    return "";
}

std::vector<std::string> CompletedActionMessages(const std::vector<std::string>& messages)
{
    std::vector<std::string> completed = messages;
    // A list already holding twenty or more texts is returned unchanged.
    for (auto i = static_cast<int32_t>(completed.size()); i < ActionMessageCount; ++i)
        completed.push_back(DefaultActionMessage(i));
    return completed;
}

std::vector<std::string> WithUserMessages(const std::vector<std::string>& messages, const std::vector<std::string>& user)
{
    const std::vector<std::string> completed = CompletedActionMessages(messages);
    // The ten fixed texts come first, then every text in user, with no limit to ten.
    std::vector<std::string> result(completed.begin(), completed.begin() + FixedActionMessageCount);
    result.insert(result.end(), user.begin(), user.end());
    return result;
}

} // namespace corvex
