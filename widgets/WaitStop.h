#pragma once
// What the wait windows share of how they tell a wait.

#include <QString>

#include <cstdint>

namespace corvex {

// "40 s", "1 min", "21 min 20 s": a wait in whole seconds, rounded up.
QString WaitTimeText(int64_t ms);

} // namespace corvex
