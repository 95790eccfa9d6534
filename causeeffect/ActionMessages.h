#pragma once
// The project's action messages: twenty texts, the first ten fixed (the names of input
// functions 0 to 9), the last ten the user's own, at most 15 characters as edited.

#include <cstdint>
#include <string>
#include <vector>

namespace corvex {

inline constexpr int32_t ActionMessageCount = 20;
inline constexpr int32_t FixedActionMessageCount = 10;
inline constexpr int32_t ActionMessageCapacity = 15;

// The text a new project has at index 0..19 ("<None>" .. "Reset", "User Message01" ..).
std::string DefaultActionMessage(int32_t index);
// The list completed to twenty texts with the default texts of the missing indexes.
std::vector<std::string> CompletedActionMessages(const std::vector<std::string>& messages);
// The list with its user texts (indexes 10..19) replaced by `user`, in order; the fixed ten
// are kept (completed with their defaults when the list is short).
std::vector<std::string> WithUserMessages(const std::vector<std::string>& messages, const std::vector<std::string>& user);

} // namespace corvex
