#pragma once
// Where windows go and what their title bars say, as a desktop user expects: a main window
// that has no stored place fills about three quarters of the screen area, centred; dialogs
// open centred on their parent window (on the screen while there is none); and the window
// title leaves the application's name to the platform, which adds it itself.

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace corvex {

// The main window's place on a first start: about three quarters of the available area (each
// side scaled by the square root of 3/4), centred in it.
QRect FirstStartWindowRect(const QRect& available);

// A stored place made to fit the screen it is restored on (settings written on a wider screen
// or at a smaller scale): no larger than the available area, and moved inside it.
QRect FittedInto(const QRect& wanted, const QRect& available);

// size centred in area.
QRect CentredIn(const QSize& size, const QRect& area);

// What a window manager draws around a window before it has shown one: a title bar and thin
// borders. Within the allowance ScreenHeightFor leaves.
inline constexpr QMargins FrameAllowance{5, 30, 5, 5};

// The frame a window will have: its own once it has been shown with one; before that its
// parent window's (the same window manager draws both); else FrameAllowance. None for a window
// without a frame (a pop-up, a tip, a frameless window).
QMargins FrameMarginsFor(const QWidget& window);

// Where a window's inside goes the first time it opens: centred on over (its parent window's
// frame, or the screen's available area), then moved, and made smaller where it is larger, so
// that its whole frame (frame: the margins the window manager adds, the title bar on top) lies
// within available. minimum: the smallest the inside may become.
QRect PlacedClientRect(const QSize& size, const QMargins& frame, const QRect& over, const QRect& available,
                       const QSize& minimum = QSize());

// A window's inside at client, kept so that its whole frame lies within available (a place
// stored on a wider screen, or at a smaller scale).
QRect KeptClientRect(const QRect& client, const QMargins& frame, const QRect& available,
                     const QSize& minimum = QSize());

// Places a window that is about to be shown. The first time it is centred on its parent window
// when that is shown, else on the available area of its screen; a window shown again opens
// where and as large as it was when it was last closed. Either way its frame, title bar
// included, is kept within the available area of the screen (a window larger than that is made
// smaller): before a window's first show the window manager has drawn no frame yet, so the
// frame it will draw is allowed for (FrameMarginsFor), and the window's inside is placed, which
// every window manager keeps where it was asked.
void CentreOnParentOrScreen(QWidget& window);

// For a window that stands for what its owner is doing (the search window of a scan): each time
// it is about to show, it is centred on its owner's window (kept within the screen), the place
// given by the program rather than left to a window manager that places new windows itself (one
// put it at the screen's top-left, away from the window the user was looking at). A window with
// no shown owner is left where it is.
void PlaceOverOwner(QWidget& window);

// For a window the program shows without ShowModal (a wait window over a running exchange,
// which the window's user must see to stop it): each time it shows, its frame, title bar
// included, is brought whole onto the available area of its screen before the window system
// maps it, and again when that area changes while it shows. A place kept from an earlier drag
// or from a larger screen would otherwise leave it the active window where no one can see it.
// CentreOnParentOrScreen installs it too.
void KeepOnScreenWhenShown(QWidget& window);

// Moves a window's frame within the available area of the screen it stands on, making it
// smaller where it is larger (a place stored on a wider screen, or at a smaller scale).
void KeepWithinScreen(QWidget& window);

// The height a window's contents may take on its screen: the available height less an
// allowance for the title bar and frame the window manager adds.
int ScreenHeightFor(const QWidget& window, int titleAllowance = 40);

// The title to set for a caption such as "Corvex - /p/Site.qsn" when the platform appends
// displayName by itself: "/p/Site.qsn" ("Corvex Primo - /p/x.prm" gives "/p/x.prm - Primo";
// "Corvex" stays). A caption that does not start with displayName is left as it is.
QString WindowTitleFor(const QString& caption, const QString& displayName);

// How wide a window must be for its title bar to show the whole title beside the frame's own
// buttons.
int TitleBarWidth(const QWidget& window);

} // namespace corvex
