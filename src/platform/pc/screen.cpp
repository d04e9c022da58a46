/*
 * Draws lines and text into the pixel array and notes, row by row, which columns were touched. A
 * line with an end off the screen is clipped first, because putPixel checks no bounds; text fills
 * whole cells at the cursor. Whatever stores a pixel must also widen changes_, or takeChanges,
 * which hands that record over and empties it, will not report the pixel.
 */
#include "platform/pc/screen.h"

#include "platform/pc/font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tidepool {

namespace {

/// Clips the segment to the screen by moving its end points along the line
/// (Liang-Barsky). False when nothing of it lies on the screen.
bool clipSegment(double& x1, double& y1, double& x2, double& y2) {
    // A point of the segment is its start plus t times (dx, dy), with t from 0 to 1; each edge
    // raises enter or lowers leave. From (-10, 0) to (10, 0) the left edge gives -10 / -20 = 0.5,
    // so the line enters at x = 0.
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    double enter = 0.0;
    double leave = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1, Screen::width_px - 1 - x1, y1, Screen::height_px - 1 - y1};
    for (int edge = 0; edge < 4; ++edge) {
        // The segment runs parallel to this edge: it is wholly outside or the edge does not
        // matter, and the division below is avoided.
        if (p[edge] == 0.0) {
            if (q[edge] < 0.0) {
                return false;
            }
            continue;
        }
        const double t = q[edge] / p[edge];
        if (p[edge] < 0.0) {
            enter = std::max(enter, t);
        } else {
            leave = std::min(leave, t);
        }
    }
    if (enter > leave) {
        return false;
    }
    // Both new ends are measured from the old start, so it is kept before x1 and y1 change.
    const double ox = x1;
    const double oy = y1;
    x1 = ox + enter * dx;
    y1 = oy + enter * dy;
    x2 = ox + leave * dx;
    y2 = oy + leave * dy;
    return true;
}

} // namespace

Screen::Screen() {
    clear();
}

void Screen::clear() {
    pixels_.fill(0);
    for (int y = 0; y < height_px; ++y) {
        markDirty(y, 0, width_px - 1);
    }
    cursor_row_ = 1;
    cursor_column_ = 1;
}

void Screen::takeChanges(ChangedRows& changes) {
    changes = changes_;
    changes_.clear();
}

void Screen::drawAnyLine(int x1, int y1, int x2, int y2, int colour) {
    if (!onScreen(x1, y1) || !onScreen(x2, y2)) {
        double fx1 = x1, fy1 = y1, fx2 = x2, fy2 = y2;
        if (!clipSegment(fx1, fy1, fx2, fy2)) {
            return;
        }
        x1 = static_cast<int>(std::lround(fx1));
        y1 = static_cast<int>(std::lround(fy1));
        x2 = static_cast<int>(std::lround(fx2));
        y2 = static_cast<int>(std::lround(fy2));
    }
    // Bresenham: both end points are drawn, and every pixel between lies on the screen.
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int step_x = x1 < x2 ? 1 : -1;
    const int step_y = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        putPixel(x1, y1, colour);
        if (x1 == x2 && y1 == y2) {
            break;
        }
        // Both tests use this one value, so a step can be diagonal: from (0, 0) to (4, 2) it
        // starts at 4, and x and y both move.
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x1 += step_x;
        }
        if (doubled <= dx) {
            error += dx;
            y1 += step_y;
        }
    }
}

void Screen::moveTextCursor(int row, int column) {
    cursor_row_ = std::clamp(row, 1, text_rows);
    cursor_column_ = std::clamp(column, 1, text_columns);
}

void Screen::setTextColour(int colour) {
    text_colour_ = colour & 0x0F;
}

void Screen::printLine(std::string_view text) {
    for (const char character : text) {
        putCharacter(static_cast<unsigned char>(character));
    }
    newLine();
}

void Screen::writeText(std::string_view text) {
    for (const char character : text) {
        if (character == '\n') {
            newLine();
        } else if (character != '\r') {
            putCharacter(static_cast<unsigned char>(character));
        }
    }
}

void Screen::newLine() {
    cursor_column_ = 1;
    // Nothing scrolls: on the last row only the column goes back, and later text overwrites that
    // row.
    if (cursor_row_ < text_rows) {
        ++cursor_row_;
    }
}

void Screen::putCharacter(unsigned char character) {
    // The wrap waits for the next character: after column 80 the cursor stands at 81, so printLine
    // with 80 characters from column 1 moves down one row, not two.
    if (cursor_column_ > text_columns) {
        newLine();
    }
    const Glyph& glyph = glyphFor(character);
    const int left = (cursor_column_ - 1) * cell_width_px;
    const int top = (cursor_row_ - 1) * cell_height_px;
    const auto ink = static_cast<std::uint8_t>(text_colour_);
    for (int row = 0; row < cell_height_px; ++row) {
        const unsigned bits = glyph[static_cast<std::size_t>(row)];
        for (int bit = 0; bit < cell_width_px; ++bit) {
            const bool set = (bits >> (7 - bit)) & 1U;
            pixels_[index(left + bit, top + row)] = set ? ink : std::uint8_t{0};
        }
        markDirty(top + row, left, left + cell_width_px - 1);
    }
    ++cursor_column_;
}

} // namespace tidepool
