#pragma once
// The channels of the I/O modules in the tests, reached as the program reaches them: by
// number, read by value, and edited on a staged copy that is stored whole.

#include <cstdint>
#include <optional>

#include "model/RecordBuffer.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"

namespace corvex::testing {

// Stages channel record n, lets `edit` change its bytes and stores it whole; false when n is
// not a channel or the write failed.
template <class Edit>
bool EditChannel(TIOChannel& channels, int32_t n, Edit edit)
{
    std::optional<IOChannelRecord> channel = channels.at(n);
    if (!channel)
        return false;
    edit(channel->Edit());
    return channels.Write(n, *channel);
}

} // namespace corvex::testing
