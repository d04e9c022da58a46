#include "platform/record/gif_lzw.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <string>

namespace tidepool {

namespace {

constexpr unsigned codes = 4096;
constexpr int widest_code_bits = 12;
constexpr std::size_t largest_sub_block = 255;

/// The width of the codes while `next_code` is the next code to be assigned: the decoder
/// assigns each code one code later than the encoder, so it reads with the width of one
/// code fewer.
int bitsFor(unsigned next_code) {
    return std::min(static_cast<int>(std::bit_width(next_code - 1)), widest_code_bits);
}

} // namespace

GifLzw::GifLzw()
    : children_(static_cast<std::size_t>(codes) * colours, 0),
      repeated_(static_cast<std::size_t>(codes) * colours, 0) {
    // Every pixel a code of at most 12 bits, a clear code for every 4 078 codes, and the
    // length of each sub-block: never more than two bytes a pixel.
    out_.resize(2 * largest_frame_pixels + 64);
}

void GifLzw::putByte(std::uint8_t byte) {
    out_[length_at_ + 1 + out_[length_at_]] = byte;
    if (++out_[length_at_] == largest_sub_block) {
        length_at_ += 1 + largest_sub_block;
        out_[length_at_] = 0;
    }
}

void GifLzw::put(unsigned code) {
    bits_ |= static_cast<std::uint64_t>(code) << bit_count_;
    bit_count_ += code_bits_;
    while (bit_count_ >= 8) {
        putByte(static_cast<std::uint8_t>(bits_));
        bits_ >>= 8;
        bit_count_ -= 8;
    }
}

void GifLzw::reset() {
    std::fill_n(children_.begin(), static_cast<std::size_t>(next_code_) * colours, 0);
    for (unsigned colour = 0; colour < clear_code_; ++colour) {
        repeated_[colour * codes + 1] = static_cast<std::uint16_t>(colour);
        longest_repeat_[colour] = 1;
    }
    // After the pixels' own codes, the clear code and the end code.
    next_code_ = clear_code_ + 2;
    code_bits_ = bitsFor(next_code_);
}

void GifLzw::add(unsigned code, unsigned pixel) {
    children_[code * colours + pixel] = static_cast<std::uint16_t>(next_code_);
    ++next_code_;
    code_bits_ = bitsFor(next_code_);
    if (next_code_ == codes) {
        put(clear_code_);
        reset();
    }
}

std::span<const std::uint8_t> GifLzw::encode(std::span<const PixelRun> runs) {
    std::size_t pixel_count = 0;
    unsigned largest = 0;
    for (const PixelRun& run : runs) {
        pixel_count += run.length;
        largest = std::max<unsigned>(largest, run.value);
    }
    if (pixel_count == 0 || pixel_count > largest_frame_pixels || largest >= colours) {
        throw std::logic_error("a GIF frame of " + std::to_string(pixel_count) +
                               " pixels up to colour " + std::to_string(largest));
    }
    pixel_bits_ = std::max(static_cast<int>(std::bit_width(largest)), narrowest_pixel_bits);
    clear_code_ = 1U << pixel_bits_;
    length_at_ = 0;
    out_[0] = 0;
    bits_ = 0;
    bit_count_ = 0;
    reset(); // of the codes the frame before assigned
    put(clear_code_);

    // The string matched so far is `code`; while it is one colour repeated, that colour
    // (else `colours`) and how many times.
    unsigned code = 0;
    unsigned repeat_colour = colours;
    unsigned repeats = 0;
    bool started = false;
    for (const PixelRun& run : runs) {
        const unsigned pixel = run.value;
        std::uint32_t left = run.length;
        if (!started && left > 0) {
            code = pixel;
            repeat_colour = pixel;
            repeats = 1;
            started = true;
            --left;
        }
        while (left > 0) {
            if (repeat_colour == pixel) {
                // As far along the run as a string of this colour reaches at once.
                const unsigned longest = longest_repeat_[pixel];
                const unsigned reach =
                    static_cast<unsigned>(std::min<std::uint64_t>(repeats + left, longest));
                left -= reach - repeats;
                repeats = reach;
                code = repeated_[pixel * codes + repeats];
                if (left == 0) {
                    break;
                }
                // The string reaches no further: one pixel longer, it gets the next code.
                put(code);
                repeated_[pixel * codes + longest + 1] = static_cast<std::uint16_t>(next_code_);
                longest_repeat_[pixel] = longest + 1;
                add(code, pixel);
                code = pixel;
                repeats = 1;
                --left;
                continue;
            }
            const unsigned child = children_[code * colours + pixel];
            --left;
            if (child != 0) {
                code = child;
                repeat_colour = colours;
                continue;
            }
            put(code);
            add(code, pixel);
            code = pixel;
            repeat_colour = pixel;
            repeats = 1;
        }
    }
    put(code);
    // The decoder assigns a code for the last one too before it reads the end.
    code_bits_ = bitsFor(std::min(next_code_ + 1, codes));
    put(clear_code_ + 1); // the end
    if (bit_count_ > 0) {
        putByte(static_cast<std::uint8_t>(bits_));
    }
    const std::size_t end = out_[length_at_] == 0 ? length_at_ : length_at_ + 1 + out_[length_at_];
    return {out_.data(), end};
}

} // namespace tidepool
