#pragma once
// Text colours that stay readable in any desktop theme. The windows' design sets a few texts in
// fixed colours (navy titles, blue links) that read well on a light background and hardly at all
// on a dark one; these take the design's colour where it reads and a theme's colour where not.

#include <QColor>

class QPalette;

namespace corvex {

// The contrast a text needs against its background to be read (WCAG 2, normal text).
constexpr double ReadableContrast = 4.5;

// Relative luminance (0 black to 1 white) and the contrast of two colours (1 to 21).
double RelativeLuminance(const QColor& colour);
double ContrastRatio(const QColor& a, const QColor& b);

// The design's colour where it reads on the background. Otherwise the theme's colour where that
// reads, else the theme's colour shaded (lighter on a dark background, darker on a light one)
// just as far as it takes to read.
QColor ReadableTextColour(const QColor& design, const QColor& themed, const QColor& background);

// A link's colour: the design's where it reads, else the palette's link colour made readable.
QColor ReadableLinkColour(const QColor& design, const QPalette& palette, const QColor& background);

} // namespace corvex
