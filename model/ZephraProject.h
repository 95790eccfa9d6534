#pragma once
// Whether the open project is a Zephra project: of the second network kind, whose panels are
// U panels and repeaters and whose files are ".qsv". The open project (TNetwork) holds the
// answer and alone sets it, at its open, its creation, a panel read that converts it and its
// close; this reads it for the rules that have no network to hand.

namespace corvex {

// The open project's TNetwork::ZephraProject(); false while no project is open, so nothing
// of a closed project reaches the next.
bool ZephraProject();

} // namespace corvex
