/*
 * Writes a 44-byte header and then the rendered samples through a block buffer. The header states
 * the sizes, so the sample count is fixed and checked before the first byte goes out.
 */
#include "platform/record/wav_writer.h"

#include "platform/record/output_file.h"

#include <array>
#include <stdexcept>

namespace tidepool {

namespace {

void putLittle(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

} // namespace

void writeSpeakerWav(const std::string& path, const SpeakerTimeline& timeline,
                     std::int64_t sample_count) {
    using timebase::sample_rate_hz;
    AtomicFile file(path);
    // This check keeps the 32-bit sizes below from wrapping: the largest count, 2147483629, gives
    // 4294967258 data bytes, and 36 more still fit.
    if (sample_count < 0 || sample_count > max_wav_samples) {
        file.fail("longer than a WAV file can hold");
    }
    const auto data_bytes = static_cast<std::uint32_t>(sample_count * 2);
    std::string header = "RIFF";
    // The RIFF size leaves out its own 8-byte chunk header: 44 - 8 = 36. One second of sound gives
    // 96036.
    putLittle(header, 36 + data_bytes, 4);
    header += "WAVEfmt ";
    putLittle(header, 16, 4);             // fmt chunk size
    putLittle(header, 1, 2);              // PCM
    putLittle(header, 1, 2);              // mono
    putLittle(header, sample_rate_hz, 4); // sample rate
    // Bytes a second: 48000 samples of 2 bytes.
    putLittle(header, sample_rate_hz * 2, 4);
    putLittle(header, 2, 2);  // block align
    putLittle(header, 16, 2); // bits per sample
    header += "data";
    putLittle(header, data_bytes, 4);
    file.write(header.data(), header.size());
    std::array<char, 8192> buffer{};
    std::size_t used = 0;
    timeline.render(sample_count, [&](std::int16_t sample) {
        const auto bits = static_cast<std::uint16_t>(sample);
        buffer[used++] = static_cast<char>(bits & 0xFF);
        buffer[used++] = static_cast<char>(bits >> 8);
        // The buffer's size is even, so a sample's two bytes never straddle its end.
        if (used == buffer.size()) {
            file.write(buffer.data(), used);
            used = 0;
        }
    });
    // The rest of the last block: of 5000 samples, 4096 went out above and 904 remain, 1808 bytes.
    file.write(buffer.data(), used);
    file.commit();
}

} // namespace tidepool
