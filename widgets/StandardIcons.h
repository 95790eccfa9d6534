#pragma once
// The style's standard icons, each loaded from the style's image files when first drawn and
// shared after: the style reads and decodes every size of an icon's pictures on each request, and
// the main window asks for the same few (a file, a folder) from its commands, its tool bar and
// its start page, most of them on pages not shown at the start.

#include <QIcon>
#include <QStyle>

namespace corvex {

QIcon StandardIcon(const QStyle& style, QStyle::StandardPixmap which);

} // namespace corvex
