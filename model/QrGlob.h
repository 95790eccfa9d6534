#pragma once
// The edition block's reset. The edition's values have headers of their own, so that a file
// includes only what it reads: model/Edition.h (names, version), model/FixedLabels.h (labels,
// codes, channel names), model/TextHelpers.h (text helpers); all of them are constants now.
// Whether a project is a single-panel, a Zephra or a lite project is that project's own
// (TNetwork::Kind(), model/ProjectKind.h), and what the program's settings decide of it the
// project's too (TNetwork::Settings(), model/ProjectSettings.h).

#include <cstdint>

namespace corvex {

// Restores the values a process starts with (tests call it between cases). Nothing of the
// edition changes at run time any more, so there is nothing to restore.
void ResetEditionBlock();

} // namespace corvex
