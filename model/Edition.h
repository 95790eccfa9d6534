#pragma once
// The names, version and fixed choices of this edition of the program. Apart from the
// project's run-time values (model/QrGlob.h) so that the few places that print a title or a
// version need nothing else.

#include <string>

namespace corvex {

// ---- Edition texts -------------------------------------------------------------------
std::string ProductTitle();
std::string LiteEditionName();
std::string SinglePanelEditionName();
std::string ProgramVersion();
std::string ReleaseDate();

// ---- Edition getters (this is the network edition) -----------------------------------
bool IsUsaEdition();
bool IsItalianEdition();
bool IsClassTransferSkipped();

} // namespace corvex
