// The connection window's side of reading panels back: each operation runs the plain
// read-back on the window's link (its progress goes to the transfer window).

#include "comms/QrPC.h"
#include "comms/UploadDecoders.h"

namespace corvex {

// Hands the node address to the upload helper that Transfers holds and returns its result
// unchanged. Every method below forwards the same way, with its arguments in the same order, so
// the window keeps no read-back state of its own.
bool TfrmPC::UploadNode(int32_t address) { return Transfers->Upload.UploadNode(address); }
// The one member here that does not go through Transfers: it calls the free
// corvex::ProtocolLetterOfCode, so this member never dereferences Transfers.
char TfrmPC::ProtocolLetterOfCode(int32_t code) { return corvex::ProtocolLetterOfCode(code); }
bool TfrmPC::ResolveActionGroups() { return Transfers->Upload.ResolveActionGroups(); }
void TfrmPC::UploadLoopDevice(int32_t node, int32_t loop, double pv, int32_t address)
{
    Transfers->Upload.UploadLoopDevice(node, loop, pv, address);
}
void TfrmPC::UploadLoopAddress(int32_t node, int32_t loopRecord, double pv, int32_t subAddress, int32_t device)
{
    Transfers->Upload.UploadLoopAddress(node, loopRecord, pv, subAddress, device);
}
// The panel's code and catalog type go through unchanged, and the converted value comes back
// exactly as the upload helper returns it.
int32_t TfrmPC::PanelVolumeToPc(int32_t panelCode, int32_t catalogType)
{
    return Transfers->Upload.PanelVolumeToPc(panelCode, catalogType);
}
void TfrmPC::UploadLocalInput(int32_t node, int32_t index, double pv) { Transfers->Upload.UploadLocalInput(node, index, pv); }
void TfrmPC::UploadLocalOutput(int32_t node, int32_t index, double pv)
{
    Transfers->Upload.UploadLocalOutput(node, index, pv);
}
void TfrmPC::UploadIOModules(int32_t node, int32_t address, double pv, int32_t module)
{
    Transfers->Upload.UploadIOModules(node, address, pv, module);
}
void TfrmPC::UploadCauseEffect(int32_t address, int32_t index, double pv)
{
    Transfers->Upload.UploadCauseEffect(address, index, pv);
}
// The existing and cause flags are forwarded as they are; the bool reports whatever the upload
// helper's UploadCEEntry returned.
bool TfrmPC::UploadCEEntry(int32_t address, int32_t kind, bool existing, double pv, bool cause, int32_t entry)
{
    return Transfers->Upload.UploadCEEntry(address, kind, existing, pv, cause, entry);
}
// Each name lookup below returns the upload helper's index for the name; the result for an unknown
// name is decided there, not here.
int32_t TfrmPC::FindActionByName(const std::string& name) { return Transfers->Upload.FindActionByName(name); }
int32_t TfrmPC::FindDisablementByName(const std::string& name) { return Transfers->Upload.FindDisablementByName(name); }
int32_t TfrmPC::FindTestByName(const std::string& name) { return Transfers->Upload.FindTestByName(name); }
int32_t TfrmPC::FindGroupByName(const std::string& name) { return Transfers->Upload.FindGroupByName(name); }
int32_t TfrmPC::FindModeChangeByName(const std::string& name) { return Transfers->Upload.FindModeChangeByName(name); }
int32_t TfrmPC::FindAreaByName(const std::string& name) { return Transfers->Upload.FindAreaByName(name); }

} // namespace corvex
