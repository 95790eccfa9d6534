#include "model/VNetwork.h"

namespace corvex {

// The checks and repairs come with the validation unit; until then an opened configuration is
// taken as it is.
int32_t TNetwork::ValidateAndRepair(bool quick)
{
    (void)quick;
    return 0;
}

} // namespace corvex
