#include "app/QrMain.h"

#include "model/QrGlob.h"
#include "platform/StoredText.h"

namespace corvex {

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(storedToQString(ProductTitle()));
    resize(900, 600);
}

} // namespace corvex
