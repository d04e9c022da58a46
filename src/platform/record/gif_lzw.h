#pragma once

// The LZW coding of one GIF frame's pixels, for pictures of 16 colours, given as runs of
// equal pixels. The code table is a plain array of 16 children for each of the 4 096
// codes, so that each pixel costs one lookup and no hashing; and the codes of the strings
// that are one colour repeated are kept by length, so that a run of pixels that such a
// string matches costs one lookup whatever its length. The table is cleared when it is
// full, as every decoder expects.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tidepool {

/// `length` pixels of colour `value`.
struct PixelRun {
    std::uint32_t length;
    std::uint8_t value;
};

class GifLzw {
public:
    /// Pixels are colour indices below 16: four bits, the smallest code size the format
    /// allows for them.
    static constexpr int min_code_size = 4;
    static constexpr unsigned colours = 1U << min_code_size;
    /// The most pixels one frame may hold.
    static constexpr std::size_t largest_frame_pixels = 640 * 480;

    GifLzw();

    /// The image data of a frame of the pixels of `runs` (at least one pixel, at most
    /// `largest_frame_pixels`, each below 16): its data sub-blocks, each led by its length,
    /// without the empty block that ends them. Valid until the next call.
    std::span<const std::uint8_t> encode(std::span<const PixelRun> runs);

private:
    void put(unsigned code);
    void putByte(std::uint8_t byte);
    /// Gives the string of `code` and then `pixel` the next code.
    void add(unsigned code, unsigned pixel);
    void reset();

    /// The code that continues code c with pixel p is children_[c * 16 + p]; 0 when none.
    std::vector<std::uint16_t> children_;
    /// The code of colour p repeated n times is repeated_[p * 4096 + n], for n from 1 up
    /// to longest_repeat_[p].
    std::vector<std::uint16_t> repeated_;
    std::array<unsigned, colours> longest_repeat_{};
    std::vector<std::uint8_t> out_;
    std::size_t length_at_ = 0; ///< where the length of the sub-block being filled goes
    std::uint64_t bits_ = 0;
    int bit_count_ = 0;
    unsigned next_code_;
    int code_bits_ = 0;
};

} // namespace tidepool
