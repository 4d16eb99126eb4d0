#pragma once
// The backdrop of an overlay (the language chooser, the rate-us popup) is a window-sized button
// that takes every touch missing the overlay's other buttons, so that nothing reaches the screen
// beneath. Once the host's vertical fit has scaled the overlay (with its screen and on its own),
// the picture no longer reaches the edges of the canvas; a guard keeps the rest of the canvas
// covered as well, at any scale.

namespace bw {
class MenuItem;
}  // namespace bw

namespace modal_backdrop {

/// Gives `backdrop` (already in its menu) a guard that takes every touch on the canvas which
/// none of the overlay's buttons has taken, the backdrop's own picture included, and answers it
/// as a touch on the backdrop: its callback runs when the finger lifts. The guard ranks right
/// below the backdrop, so the overlay's buttons still come first and the screen beneath hears
/// nothing. It acts only while the backdrop is shown on the canvas: an overlay put away (moved
/// out of the window) lets the screen beneath work again.
void guardWholeCanvas(bw::MenuItem* backdrop);

}  // namespace modal_backdrop
