#include "platform/record/wav_writer.h"

#include <array>
#include <fstream>
#include <stdexcept>

namespace tidepool {

namespace {

void putLittle(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

} // namespace

void writeSpeakerWav(const std::string& path, const SpeakerTimeline& timeline,
                     std::int64_t sample_count) {
    using timebase::sample_rate_hz;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
    const auto data_bytes = static_cast<std::uint32_t>(sample_count * 2);
    out.write("RIFF", 4);
    putLittle(out, 36 + data_bytes, 4);
    out.write("WAVEfmt ", 8);
    putLittle(out, 16, 4);             // fmt chunk size
    putLittle(out, 1, 2);              // PCM
    putLittle(out, 1, 2);              // mono
    putLittle(out, sample_rate_hz, 4); // sample rate
    putLittle(out, sample_rate_hz * 2, 4);
    putLittle(out, 2, 2);  // block align
    putLittle(out, 16, 2); // bits per sample
    out.write("data", 4);
    putLittle(out, data_bytes, 4);
    std::array<char, 8192> buffer{};
    std::size_t used = 0;
    timeline.render(sample_count, [&](std::int16_t sample) {
        const auto bits = static_cast<std::uint16_t>(sample);
        buffer[used++] = static_cast<char>(bits & 0xFF);
        buffer[used++] = static_cast<char>(bits >> 8);
        if (used == buffer.size()) {
            out.write(buffer.data(), static_cast<std::streamsize>(used));
            used = 0;
        }
    });
    out.write(buffer.data(), static_cast<std::streamsize>(used));
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path);
    }
}

} // namespace tidepool
