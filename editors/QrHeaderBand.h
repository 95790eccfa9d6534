#pragma once
// The white band with a bold title across the top of the small editor dialogs.

#include <QString>

class QLabel;
class QWidget;

namespace corvex {

QLabel* MakeHeaderBand(const QString& text, QWidget* parent);

} // namespace corvex
