#pragma once
// Tool-bar pictures that stay readable in any desktop theme. The style's own one-colour
// pictures (a near-black triangle, say) vanish on a dark tool bar; such a picture is drawn in
// the bar's text colour when its own colour does not stand out from the bar. Pictures in
// several colours are left as they are.

#include <QColor>
#include <QIcon>
#include <QSize>

class QToolBar;

namespace corvex {

// The contrast a picture needs against what lies behind it (WCAG 2, graphics).
constexpr double ReadableGraphicContrast = 3.0;

// The icon as it shows at this size on the background: itself where it reads or carries
// several colours, else its shape in the ink colour.
QIcon ReadableIcon(const QIcon& icon, QSize size, const QColor& background, const QColor& ink);

// Keeps every action's icon on the bar readable now and whenever the bar's palette changes.
void KeepToolBarIconsReadable(QToolBar& bar);

} // namespace corvex
