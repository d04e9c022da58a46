#pragma once

#include <array>
#include <cstdint>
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
    void add(int y, int from, int to) {
        auto& f = first[static_cast<std::size_t>(y)];
        auto& l = last[static_cast<std::size_t>(y)];
        f = static_cast<std::int16_t>(from < f ? from : f);
        l = static_cast<std::int16_t>(to > l ? to : l);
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
    void setPixel(int x, int y, int colour);
    /// A solid line including both end points. An end point outside the screen is moved
    /// along the line to the screen's edge; a segment wholly outside draws nothing.
    void drawLine(int x1, int y1, int x2, int y2, int colour);
    /// Every pixel between the two corners, both included, in whichever order they come.
    void fillBox(int x1, int y1, int x2, int y2, int colour);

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
    void markDirty(int y, int first, int last);
    void putCharacter(unsigned char character);
    void newLine();

    std::array<std::uint8_t, width_px * height_px> pixels_{};
    ChangedRows changes_;
    int cursor_row_ = 1;
    int cursor_column_ = 1;
    int text_colour_ = 7;
};

} // namespace tidepool
