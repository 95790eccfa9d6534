#pragma once
// A drop-down list of addresses as an AddressChoice and back, for the dialogs whose address
// rules work on plain lists.

#include "editors/IOModuleEdit.h"

class QComboBox;

namespace corvex {

AddressChoice ReadAddressChoice(const QComboBox& box);
// Replaces the entries and the selection.
void WriteAddressChoice(QComboBox& box, const AddressChoice& choice);

} // namespace corvex
