#pragma once
// What the panel table asks of the window layer when a new type-9 module needs a common mimic
// address. Apart from the panel table so that the editor window that answers it needs only
// this, not the table.

#include <cstdint>
#include <string>
#include <vector>

namespace corvex {

// Shows the I/O module editor so that the user picks the common mimic address of a new
// type-9 module. The editor window implements it; tests record the call.
class MimicAddressChooser {
public:
    virtual ~MimicAddressChooser() = default;
    // addresses: the distinct I/O addresses of the panel's type-8 modules, as texts;
    // selected: index of the preselected address or -1; ledChoice: 0..3.
    virtual void ChooseCommonMimicAddress(int32_t moduleRecord, const std::vector<std::string>& addresses,
                                          int32_t selected, int32_t ledChoice) = 0;
};

} // namespace corvex
