// Where two rows of pixels differ, a word at a time: held against a pixel-by-pixel look at
// every place a difference can fall, at a word's edges and the range's edges above all.

#include "platform/pc/row_difference.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace tidepool::testing {
namespace {

using namespace row_difference;

constexpr int row_px = 80;
using Row = std::array<std::uint8_t, row_px>;

/// The ranges looked in: whole words, a word's part, ranges shorter than a word, one pixel.
const std::vector<std::pair<int, int>> ranges{{0, 79}, {0, 63}, {3, 70}, {8, 15}, {9, 14},
                                              {5, 9},  {7, 7},  {1, 2},  {31, 64}};

/// Rows that differ at the pixels `at` (each one bit of a colour, as a drawing changes it).
std::pair<Row, Row> rowsDifferingAt(const std::vector<int>& at) {
    Row a{};
    a.fill(3);
    Row b = a;
    for (const int x : at) {
        b[static_cast<std::size_t>(x)] ^= 0x08;
    }
    return {a, b};
}

TEST(RowDifference, FirstAndLastAreThoseAPixelByPixelLookFinds) {
    for (const auto& [from, to] : ranges) {
        for (int p = 0; p < row_px; ++p) {
            for (const int q : {p, p + 1, p + 7, p + 8, p + 9, p + 40}) {
                std::vector<int> at{p};
                if (q < row_px) {
                    at.push_back(q);
                }
                const auto [a, b] = rowsDifferingAt(at);
                int first = to + 1;
                int last = from - 1;
                for (int x = from; x <= to; ++x) {
                    if (a[static_cast<std::size_t>(x)] != b[static_cast<std::size_t>(x)]) {
                        first = std::min(first, x);
                        last = x;
                    }
                }
                EXPECT_EQ(firstDifference(a.data(), b.data(), from, to), first)
                    << from << ".." << to << " differing at " << p << ", " << q;
                EXPECT_EQ(lastDifference(a.data(), b.data(), from, to), last)
                    << from << ".." << to << " differing at " << p << ", " << q;
            }
        }
    }
}

TEST(RowDifference, TakenStretchesHoldEveryDifferenceInOrderAndCopyItOver) {
    for (const auto& [from, to] : ranges) {
        for (const std::vector<int>& at : {std::vector<int>{},
                                           {0},
                                           {7},
                                           {8},
                                           {from},
                                           {to},
                                           {2, 3, 40},
                                           {15, 16},
                                           {31, 32, 79}}) {
            auto [old, now] = rowsDifferingAt(at);
            const Row before = old;
            std::vector<std::pair<int, int>> stretches;
            takeDifferences(now.data(), old.data(), from, to,
                            [&](int f, int t) { stretches.emplace_back(f, t); });
            std::vector<bool> covered(row_px, false);
            int previous_end = from - 1;
            for (const auto& [f, t] : stretches) {
                EXPECT_GT(f, previous_end) << "stretches overlap or go back";
                EXPECT_LE(f, t);
                EXPECT_LE(t, to);
                // A stretch begins and ends at pixels that differ.
                EXPECT_NE(before[static_cast<std::size_t>(f)], now[static_cast<std::size_t>(f)]);
                EXPECT_NE(before[static_cast<std::size_t>(t)], now[static_cast<std::size_t>(t)]);
                for (int x = f; x <= t; ++x) {
                    covered[static_cast<std::size_t>(x)] = true;
                }
                previous_end = t;
            }
            for (int x = 0; x < row_px; ++x) {
                const auto i = static_cast<std::size_t>(x);
                const bool inside = x >= from && x <= to;
                if (inside && before[i] != now[i]) {
                    EXPECT_TRUE(covered[i]) << "pixel " << x << " of " << from << ".." << to;
                }
                // Inside the range the old row becomes the new one; outside, it is left alone.
                EXPECT_EQ(old[i], inside ? now[i] : before[i]) << "pixel " << x;
            }
        }
    }
}

} // namespace
} // namespace tidepool::testing
