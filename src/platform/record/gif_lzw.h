#pragma once

// The LZW coding of one GIF frame's pixels, for pictures of 16 colours, given as runs of
// equal pixels. The codes start as narrow as the frame's largest pixel allows: a frame in
// the palette's first four or eight colours starts with 3- or 4-bit codes, not 5. The code
// table is a plain array of 16 children for each of the 4 096 codes, so that each pixel
// costs one lookup and no hashing; and the codes of the strings that are one colour
// repeated are kept by length, so that a run of pixels that such a string matches costs
// one lookup whatever its length. The table is cleared when it is full, as every decoder
// expects.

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
    /// Pixels are colour indices below 16: at most four bits.
    static constexpr int widest_pixel_bits = 4;
    static constexpr unsigned colours = 1U << widest_pixel_bits;
    /// The format's smallest code size, whatever the pixels.
    static constexpr int narrowest_pixel_bits = 2;
    /// The most pixels one frame may hold.
    static constexpr std::size_t largest_frame_pixels = 640 * 480;

    GifLzw();

    /// The image data of a frame of the pixels of `runs` (at least one pixel, at most
    /// `largest_frame_pixels`, each below 16): its data sub-blocks, each led by its length,
    /// without the empty block that ends them. Valid until the next call.
    std::span<const std::uint8_t> encode(std::span<const PixelRun> runs);
    /// The bits of a pixel in the last frame encoded: the code size its image data is led by.
    int pixelBits() const { return pixel_bits_; }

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
    int pixel_bits_ = widest_pixel_bits;
    unsigned clear_code_ = colours;
    unsigned next_code_ = colours + 2;
    int code_bits_ = 0;
};

} // namespace tidepool
