#pragma once
// Whether the open project is of the second network kind. Apart from the rest of the edition
// block (model/QrGlob.h): the file-name, protocol and tone rules ask only this.

namespace corvex {

// True while the project is of the second network kind (qsv files, U-protocol panels).
bool ZephraMode();
void SetZephraMode(bool on);

} // namespace corvex
