#pragma once
// The text of a message box, broken into lines that fit the screen (for the platform only).
// The system's box sizes itself to its longest line and never wraps: a line holding two full
// paths and a reason would make it wider than the screen.

#include <cstddef>
#include <string>

namespace platform::detail {

// The characters of a box's line that fit a screen width pixels wide, with the box's frame and
// margins; a glyph of the box's font is taken at its widest usual size, so a wrapped box keeps
// clear of the screen's edges. At least 20.
size_t boxColumns(int screenWidth);

// text (UTF-8) with every line longer than columns characters broken: at the last blank that
// lets the line fit (the blank is dropped), else after the last path separator ("/" or "\")
// that does, so a long path breaks between its folders, else at the limit. Line breaks already
// in the text stay; no character is lost or changed but the blanks a break replaces.
std::string wrapText(const std::string& text, size_t columns);

// text wrapped for a box on the desktop (its width from desktopSize(); 800 pixels before the
// video is up).
std::string fitBoxText(const std::string& text);

}  // namespace platform::detail
