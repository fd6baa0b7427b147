#pragma once
// The text of a message box, broken into lines that fit the screen (for the platform only).
// The system's box sizes itself to its text and never wraps: a line holding two full paths and
// a reason would make it wider than the screen, and a text of many lines taller.

#include <cstddef>
#include <string>

namespace platform::detail {

// The columns of a box's line that fit a screen width pixels wide, with the box's frame and
// margins; a glyph of the box's font is taken at its widest usual size, so a wrapped box keeps
// clear of the screen's edges. At least 20.
size_t boxColumns(int screenWidth);

// text (UTF-8) with every line wider than columns broken: after the last blank that lets the
// line fit (blanks at a line's end take no room), else after the last path separator ("/" or
// "\\") that does, so a long path breaks between its folders, else at the limit. Line breaks
// are only added: every byte of text stays, in order, and bytes that are no UTF-8 character
// count as one column each. East Asian wide and fullwidth characters take two columns.
std::string wrapText(const std::string& text, size_t columns);

// The lines of text for a box on a screen height pixels high (at least 9).
size_t boxLines(int screenHeight);

// The line that stands for what shortenText leaves out.
inline constexpr const char* kShortenedLine = "...";

// text when it has at most lines lines; otherwise its first and last lines around
// kShortenedLine, lines in all (at least 3): a long path keeps its start and its end.
std::string shortenText(const std::string& text, size_t lines);

// text wrapped and shortened for a box on the desktop (its size from desktopSize(); 800 by 600
// pixels before the video is up), so that the box and its button stay on the screen.
std::string fitBoxText(const std::string& text);

}  // namespace platform::detail
