/*
 * SilentModelHost records each question as a Confirmation message, then gives its preset answer.
 */
#include "model/ModelHost.h"

#include "model/MessageKind.h"

namespace corvex {

bool SilentModelHost::confirm(const std::string& text)
{
    messages.push_back({MessageKind::Confirmation, text});
    return answer;
}

} // namespace corvex
