#pragma once
// The I/O module branch of the main window's edit dispatcher: edits module record n in the
// I/O module editor and rebuilds its navigator node, which stands under the node ownerKey.

#include <cstdint>
#include <string>

namespace corvex {

class TfrmMain;

// Nothing happens without an open project, an editor window or a module of that number.
void EditIOModuleItem(TfrmMain& main, const std::string& key, int32_t n, const std::string& ownerKey);

} // namespace corvex
