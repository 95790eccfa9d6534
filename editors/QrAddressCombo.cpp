/*
 * Copies a QComboBox's item texts and current index into an AddressChoice and back, converting
 * between QString and std::string.
 */
#include "editors/QrAddressCombo.h"

#include <QComboBox>

namespace corvex {

AddressChoice ReadAddressChoice(const QComboBox& box)
{
    AddressChoice choice;
    for (int i = 0; i < box.count(); ++i)
        choice.Items.push_back(box.itemText(i).toStdString());
    choice.Selected = box.currentIndex();
    return choice;
}

void WriteAddressChoice(QComboBox& box, const AddressChoice& choice)
{
    QStringList items;
    for (const std::string& item : choice.Items)
        items << QString::fromStdString(item);
    box.clear();
    box.addItems(items);
    // A Selected of -1 leaves nothing chosen.
    box.setCurrentIndex(choice.Selected);
}

} // namespace corvex
