#include "platform/record/gif_recording.h"

#include "platform/pc/palette.h"
#include "platform/pc/row_difference.h"
#include "platform/record/gif_file.h"
#include "platform/record/stamped_file.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <span>
#include <stdexcept>

namespace tidepool {

namespace {

constexpr std::int64_t ns_per_centisecond = 10'000'000;
/// The longest delay one frame can carry.
constexpr std::int64_t longest_delay_cs = 65'535;

/// The part of a delay one frame carries: at most the longest, and never leaving a rest
/// shorter than the shortest delay, which viewers would show far longer than it says.
std::int64_t delayPiece(std::int64_t delay_cs) {
    if (delay_cs > longest_delay_cs &&
        delay_cs - longest_delay_cs < GifRecording::shortest_delay_cs) {
        return delay_cs - GifRecording::shortest_delay_cs;
    }
    return std::min(delay_cs, longest_delay_cs);
}

} // namespace

GifRecording::GifRecording(std::string path, std::int64_t start_ns, const GifPaletteOrder& order)
    : path_(std::move(path)), start_ns_(start_ns),
      encoder_(std::make_unique<GifFrameEncoder>(order)) {
    std::array<Rgb, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = defaultPalette[order[i]];
    }
    output_ = std::make_unique<GifFile>(path_, colours);
}

GifRecording::~GifRecording() = default;

std::int64_t GifRecording::centisecondsAt(std::int64_t moment_ns) const {
    const std::int64_t since = std::max<std::int64_t>(moment_ns - start_ns_, 0);
    return (since + ns_per_centisecond / 2) / ns_per_centisecond;
}

GifRecording::Area GifRecording::differences(const Screen& screen,
                                             const ChangedRows& changes) const {
    Area area;
    const auto& pixels = screen.pixels();
    for (int y = 0; y < Screen::height_px && changes.any; ++y) {
        if (!changes.rowChanged(y)) {
            continue;
        }
        const auto* now = pixels.data() + static_cast<std::size_t>(y) * Screen::width_px;
        const auto* before = shown_.data() + static_cast<std::size_t>(y) * Screen::width_px;
        const int last = changes.last[static_cast<std::size_t>(y)];
        const int first = row_difference::firstDifference(
            now, before, changes.first[static_cast<std::size_t>(y)], last);
        if (first <= last) {
            area.add(first, row_difference::lastDifference(now, before, first, last), y);
        }
    }
    return area;
}

void GifRecording::take(const Screen& screen, const Area& area) {
    // Outside the changed rows the screen and `shown_` agree, so the whole area is copied.
    for (int y = area.top; y <= area.bottom; ++y) {
        const std::size_t from =
            static_cast<std::size_t>(y) * Screen::width_px + static_cast<std::size_t>(area.left);
        std::copy_n(screen.pixels().begin() + static_cast<std::ptrdiff_t>(from),
                    area.right - area.left + 1, shown_.begin() + static_cast<std::ptrdiff_t>(from));
    }
}

void GifRecording::pictureShown(const Screen& screen, const ChangedRows& changes,
                                std::int64_t moment_ns) {
    if (!output_) {
        return;
    }
    if (!begun_) {
        begin(screen);
        return;
    }
    const Area changed = differences(screen, changes);
    if (changed.empty()) {
        return; // the same picture: the waiting frame lasts on
    }
    const std::int64_t moment_cs = centisecondsAt(moment_ns);
    if (moment_cs - pending_cs_ >= shortest_delay_cs) {
        putFrame(*output_, pending_, moment_cs - pending_cs_);
        pending_ = changed;
        pending_cs_ = moment_cs;
    } else {
        // Too soon to show on its own: the waiting frame shows this picture instead, from
        // the moment it began.
        pending_.add(changed);
    }
    take(screen, changed);
}

void GifRecording::begin(const Screen& screen) {
    begun_ = true;
    shown_ = screen.pixels();
    pending_ = Area{};
    pending_.add(0, Screen::width_px - 1, 0);
    pending_.add(0, Screen::width_px - 1, Screen::height_px - 1);
    pending_cs_ = 0;
}

void GifRecording::putFrame(GifFile& output, const Area& area, std::int64_t delay_cs) {
    const auto frame =
        first_written_ ? encoder_->encode(written_, shown_, area) : encoder_->whole(shown_);
    first_written_ = true;
    std::int64_t piece_cs = delayPiece(delay_cs);
    output.putFrame(frame, piece_cs);
    for (int y = frame.area.top; y <= frame.area.bottom; ++y) {
        const std::size_t from = static_cast<std::size_t>(y) * Screen::width_px +
                                 static_cast<std::size_t>(frame.area.left);
        std::copy_n(shown_.begin() + static_cast<std::ptrdiff_t>(from), frame.area.width(),
                    written_.begin() + static_cast<std::ptrdiff_t>(from));
    }
    // A picture held longer than one frame can say goes on in frames of one pixel that
    // change nothing.
    for (delay_cs -= piece_cs; delay_cs > 0; delay_cs -= piece_cs) {
        piece_cs = delayPiece(delay_cs);
        output.putFrame(encoder_->encode(written_, shown_, Area::pixel(0, 0)), piece_cs);
    }
}

void GifRecording::finish(const Screen& screen, std::int64_t, std::int64_t end_ns) {
    if (!output_) {
        return;
    }
    // Closed from here on, whether or not the rest can be written.
    const std::unique_ptr<GifFile> output = std::move(output_);
    if (!begun_) {
        begin(screen);
    }
    // The last picture, too, lasts at least the shortest delay: nothing comes after it to
    // be shown with, so the recording may end that much after the run did.
    putFrame(*output, pending_, std::max(centisecondsAt(end_ns) - pending_cs_, shortest_delay_cs));
    output->close();
}

} // namespace tidepool
