#pragma once
// Return or Enter in a dialog whose default button is greyed is not passed over in silence: once
// the key has returned, the user is told why the button cannot act, in the words of its tool tip
// (which the dialog keeps as the reason while it greys the button). The reason is then where the
// keyboard is, not only in a label that Tab never reaches.

class QDialog;
class QPushButton;

namespace corvex {

void SayWhyDefaultIsGreyed(QDialog& dialog, QPushButton& button);

} // namespace corvex
