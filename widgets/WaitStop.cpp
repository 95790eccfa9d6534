#include "widgets/WaitStop.h"

#include <algorithm>

namespace corvex {

QString WaitTimeText(int64_t ms)
{
    const int64_t seconds = (std::max<int64_t>(ms, 0) + 999) / 1000;
    if (seconds < 60)
        return QStringLiteral("%1 s").arg(seconds);
    const int64_t minutes = seconds / 60;
    return seconds % 60 == 0 ? QStringLiteral("%1 min").arg(minutes)
                             : QStringLiteral("%1 min %2 s").arg(minutes).arg(seconds % 60);
}

} // namespace corvex
