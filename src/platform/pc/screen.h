#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace tidepool {

/// The columns of each row of the screen that changed between two moments: row y changed
/// from column `first[y]` to `last[y]`, both included, and not at all when first > last.
struct ChangedRows {
    static constexpr int rows = 480;
    static constexpr int columns = 640;

    std::array<std::int16_t, rows> first;
    std::array<std::int16_t, rows> last;
    bool any = false;

    ChangedRows() { clear(); }
    bool rowChanged(int y) const {
        return first[static_cast<std::size_t>(y)] <= last[static_cast<std::size_t>(y)];
    }
    void clear() {
        first.fill(columns);
        last.fill(-1);
        any = false;
    }
    /// Widens row y to columns from..to. Tests and stores rather than min and max: what is
    /// stored never waits for what was loaded, so pixels drawn one after another on the
    /// same row do not queue behind one another. Only an empty row can be the screen's
    /// first change, and an empty row always widens at its first column: `any` is set there.
    void add(int y, int from, int to) {
        auto& f = first[static_cast<std::size_t>(y)];
        auto& l = last[static_cast<std::size_t>(y)];
        if (from < f) {
            f = static_cast<std::int16_t>(from);
            any = true;
        }
        if (to > l) {
            l = static_cast<std::int16_t>(to);
        }
    }
    /// Widens row y to column x, for one pixel: one load and one store. Drawing mostly
    /// runs rightwards, so x usually lies at or beyond the row's last column; then the
    /// first column stays, unless the row was empty (its last column is then -1).
    void addPixel(int y, int x) {
        auto& f = first[static_cast<std::size_t>(y)];
        auto& l = last[static_cast<std::size_t>(y)];
        const auto column = static_cast<std::int16_t>(x);
        const std::int16_t was = l;
        if (column >= was) {
            if (was < 0) {
                f = column;
                any = true;
            }
            l = column;
        } else if (column < f) {
            f = column;
        }
    }
    /// Widens the rows top..bottom to the same columns: rows apart never wait for one
    /// another, so the loop runs on several rows at once.
    void addRows(int top, int bottom, int from, int to) {
        for (auto y = static_cast<std::size_t>(top); y <= static_cast<std::size_t>(bottom); ++y) {
            first[y] = std::min(first[y], static_cast<std::int16_t>(from));
            last[y] = std::max(last[y], static_cast<std::int16_t>(to));
        }
        any = true;
    }
};

/// The one 640 x 480 indexed screen that every back-end shows. All drawing replaces the
/// colour of the pixels it covers and clips silently to the screen. Text goes into an
/// 80 x 30 grid of 8 x 16 cells, rows and columns counted from 1.
class Screen {
public:
    static constexpr int width_px = ChangedRows::columns;
    static constexpr int height_px = ChangedRows::rows;
    static constexpr int text_columns = 80;
    static constexpr int text_rows = 30;
    static constexpr int cell_width_px = 8;
    static constexpr int cell_height_px = 16;

    Screen();

    /// Every pixel to colour 0, the text cursor to row 1, column 1.
    void clear();
    void setPixel(int x, int y, int colour) {
        if (onScreen(x, y)) {
            putPixel(x, y, colour);
        }
    }
    /// A solid line including both end points. An end point outside the screen is moved
    /// along the line to the screen's edge; a segment wholly outside draws nothing.
    void drawLine(int x1, int y1, int x2, int y2, int colour) {
        if (onScreen(x1, y1) && onScreen(x2, y2) && std::abs(x2 - x1) <= 1) {
            drawSteepLine(x1, y1, x2, y2, static_cast<std::uint8_t>(colour & 0x0F));
        } else {
            drawAnyLine(x1, y1, x2, y2, colour);
        }
    }
    /// Every pixel between the two corners, both included, in whichever order they come.
    void fillBox(int x1, int y1, int x2, int y2, int colour) {
        const int left = std::max(std::min(x1, x2), 0);
        const int right = std::min(std::max(x1, x2), width_px - 1);
        const int top = std::max(std::min(y1, y2), 0);
        const int bottom = std::min(std::max(y1, y2), height_px - 1);
        if (left > right || top > bottom) {
            return;
        }
        fillRows(&pixels_[index(left, top)], bottom - top + 1, right - left + 1,
                 static_cast<std::uint8_t>(colour & 0x0F));
        changes_.addRows(top, bottom, left, right);
    }
    static bool onScreen(int x, int y) {
        return static_cast<unsigned>(x) < width_px && static_cast<unsigned>(y) < height_px;
    }

    void moveTextCursor(int row, int column);
    void setTextColour(int colour);
    /// Writes the text at the cursor and moves to column 1 of the next row.
    void printLine(std::string_view text);
    /// Writes the text at the cursor; a '\n' moves to column 1 of the next row. Used for
    /// the platform's own messages, which may end in the middle of a row.
    void writeText(std::string_view text);

    int textRow() const { return cursor_row_; }
    int textColumn() const { return cursor_column_; }

    std::uint8_t pixel(int x, int y) const { return pixels_[index(x, y)]; }
    const std::array<std::uint8_t, width_px * height_px>& pixels() const { return pixels_; }

    /// Moves the rows changed since the last call into `changes` and forgets them here.
    void takeChanges(ChangedRows& changes);

private:
    static std::size_t index(int x, int y) {
        return static_cast<std::size_t>(y) * width_px + static_cast<std::size_t>(x);
    }
    void putPixel(int x, int y, int colour) {
        pixels_[index(x, y)] = static_cast<std::uint8_t>(colour & 0x0F);
        changes_.addPixel(y, x);
    }
    /// Sets `length` bytes in each of `rows` rows from `first`. A box's rows are short (a
    /// beam's are at most 56 pixels): a general fill would spend more on starting up than
    /// on the pixels, so each row takes a few overlapping stores of a fixed size.
    static void fillRows(std::uint8_t* first, int rows, int length, std::uint8_t value) {
        const auto each_row = [&](auto&& fill_row) {
            for (int row = 0; row < rows; ++row, first += width_px) {
                fill_row(first);
            }
        };
        const std::uint64_t eight = 0x0101010101010101ULL * value;
        if (length >= 16) {
            const std::uint64_t sixteen[2] = {eight, eight};
            each_row([&](std::uint8_t* at) {
                for (int done = 0; done < length - 16; done += 16) {
                    std::memcpy(at + done, sixteen, 16);
                }
                std::memcpy(at + length - 16, sixteen, 16);
            });
        } else if (length >= 8) {
            each_row([&](std::uint8_t* at) {
                std::memcpy(at, &eight, 8);
                std::memcpy(at + length - 8, &eight, 8);
            });
        } else if (length >= 4) {
            const auto four = static_cast<std::uint32_t>(eight);
            each_row([&](std::uint8_t* at) {
                std::memcpy(at, &four, 4);
                std::memcpy(at + length - 4, &four, 4);
            });
        } else {
            each_row([&](std::uint8_t* at) {
                for (int x = 0; x < length; ++x) {
                    at[x] = value;
                }
            });
        }
    }
    /// A line on the screen whose ends are at most one column apart, in one loop over its
    /// rows. Bresenham's line there has one pixel on each row from the first end to the
    /// second: the first half of those rows (rounded down) in the first column, the rest in
    /// the second. A flat one is its two ends.
    void drawSteepLine(int x1, int y1, int x2, int y2, std::uint8_t value) {
        const int rows = std::abs(y2 - y1);
        if (rows == 0) {
            pixels_[index(x1, y1)] = value;
            pixels_[index(x2, y1)] = value;
            changes_.add(y1, std::min(x1, x2), std::max(x1, x2));
            return;
        }
        const int in_first = x1 == x2 ? rows + 1 : (rows + 1) / 2;
        const int step = y1 < y2 ? 1 : -1;
        const int shift = x2 - x1;
        int y = y1;
        for (int done = 0; done <= rows; ++done, y += step) {
            const int x = x1 + shift * static_cast<int>(done >= in_first);
            pixels_[index(x, y)] = value;
            changes_.addPixel(y, x);
        }
    }
    void drawAnyLine(int x1, int y1, int x2, int y2, int colour);
    void markDirty(int y, int first, int last) { changes_.add(y, first, last); }
    void putCharacter(unsigned char character);
    void newLine();

    std::array<std::uint8_t, width_px * height_px> pixels_{};
    ChangedRows changes_;
    int cursor_row_ = 1;
    int cursor_column_ = 1;
    int text_colour_ = 7;
};

} // namespace tidepool
