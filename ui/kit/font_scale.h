// Sizes drawn for the ordinary system font, grown with the one the desktop
// gives: a window laid out in pixels for a 10-point font at 96 dots per inch
// keeps its look there and grows in step when the user picks larger text.
#pragma once

namespace sl::ui {

// How much larger the application's font is than 10 points at 96 dots per
// inch (13 1/3 pixels); never less than one, so no text shrinks below the
// size its window was drawn for.
[[nodiscard]] double SystemFontScale();

// A pixel measure (a font size, a row height, a control's least width)
// drawn for the ordinary system font, grown by SystemFontScale and rounded.
[[nodiscard]] int FontScaled(int pixels);

}  // namespace sl::ui
