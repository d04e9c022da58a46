#include "platform/record/gif_recording.h"

#include "common/quoted.h"
#include "platform/pc/palette.h"
#include "platform/pc/row_difference.h"
#include "platform/record/output_file.h"
#include "platform/record/stamped_file.h"

#include <gif_lib.h>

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
constexpr int palette_bits = 4;

/// The part of a delay one frame carries: at most the longest, and never leaving a rest
/// shorter than the shortest delay, which viewers would show far longer than it says.
std::int64_t delayPiece(std::int64_t delay_cs) {
    if (delay_cs > longest_delay_cs &&
        delay_cs - longest_delay_cs < GifRecording::shortest_delay_cs) {
        return delay_cs - GifRecording::shortest_delay_cs;
    }
    return std::min(delay_cs, longest_delay_cs);
}

struct MapFreer {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

} // namespace

/// The GIF file being written: giflib's encoder on a file of our own, written whole or not
/// at all (AtomicFile). Every byte of the file goes through `putBytes`, and the file is
/// opened and closed in one place each.
class GifOutput {
public:
    explicit GifOutput(const std::string& path) : file_(path) {
        int error = 0;
        gif_ = EGifOpen(this, &GifOutput::putBytes, &error);
        if (gif_ == nullptr) {
            file_.fail(GifErrorString(error));
        }
    }
    /// Drops the file quietly when close() was not called: the target stays as it was.
    ~GifOutput() {
        if (gif_ != nullptr) {
            int error = 0;
            EGifCloseFile(gif_, &error);
        }
    }
    GifOutput(const GifOutput&) = delete;
    GifOutput& operator=(const GifOutput&) = delete;

    GifFileType* gif() { return gif_; }

    /// Throws unless giflib's call succeeded.
    void check(int result) {
        if (result != GIF_OK) {
            fail(GifErrorString(gif_->Error));
        }
    }

    /// An image over `area` of LZW data already coded (its sub-blocks), led by the code
    /// size it was coded with. Written here rather than by giflib, which leads every image
    /// with the code size of the palette.
    void putImage(const GifArea& area, int pixel_bits, std::span<const std::uint8_t> data) {
        const auto word = [](int value) {
            return std::array{static_cast<GifByteType>(value & 0xff),
                              static_cast<GifByteType>(value >> 8)};
        };
        static constexpr std::array<GifByteType, 1> image_separator{0x2c};
        static constexpr std::array<GifByteType, 1> no_more_blocks{0};
        put(image_separator);
        put(word(area.left));
        put(word(area.top));
        put(word(area.width()));
        put(word(area.height()));
        // No palette of its own, not interlaced; then the code size.
        put(std::array{GifByteType{0}, static_cast<GifByteType>(pixel_bits)});
        put(data);
        put(no_more_blocks);
    }

    /// Writes the trailer and puts the complete file in place.
    void close() {
        if (gif_ == nullptr) {
            return;
        }
        int error = 0;
        const bool closed = EGifCloseFile(gif_, &error) == GIF_OK;
        gif_ = nullptr;
        if (!closed) {
            fail(GifErrorString(error));
        }
        file_.commit();
    }

private:
    static int putBytes(GifFileType* gif, const GifByteType* bytes, int count) {
        auto* self = static_cast<GifOutput*>(gif->UserData);
        if (!self->write_error_.empty()) {
            return 0;
        }
        try {
            self->file_.write(bytes, static_cast<std::size_t>(count));
        } catch (const std::runtime_error& failure) {
            self->write_error_ = failure.what();
            return 0;
        }
        return count;
    }

    void put(std::span<const GifByteType> bytes) {
        if (putBytes(gif_, bytes.data(), static_cast<int>(bytes.size())) !=
            static_cast<int>(bytes.size())) {
            fail("cannot write");
        }
    }

    /// The file's own error line when a write failed, else giflib's reason.
    [[noreturn]] void fail(const char* why) const {
        if (!write_error_.empty()) {
            throw std::runtime_error(write_error_);
        }
        file_.fail(why);
    }

    AtomicFile file_;
    GifFileType* gif_ = nullptr; // closed by close()
    std::string write_error_;
};

GifRecording::GifRecording(std::string path, std::int64_t start_ns, const GifPaletteOrder& order)
    : path_(std::move(path)), start_ns_(start_ns),
      encoder_(std::make_unique<GifFrameEncoder>(order)) {
    output_ = std::make_unique<GifOutput>(path_);
    GifFileType* gif = output_->gif();
    std::array<GifColorType, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const Rgb c = defaultPalette[order[i]];
        colours[i] = {c.r, c.g, c.b};
    }
    const std::unique_ptr<ColorMapObject, MapFreer> map(
        GifMakeMapObject(static_cast<int>(colours.size()), colours.data()));
    if (!map) {
        throw std::runtime_error("cannot write " + quote(path_) + ": out of memory");
    }
    EGifSetGifVersion(gif, true);
    output_->check(
        EGifPutScreenDesc(gif, Screen::width_px, Screen::height_px, palette_bits, 0, map.get()));
    // Played in a loop, as viewers expect of an animation.
    static constexpr char application[] = "NETSCAPE2.0";
    static constexpr GifByteType repeat_forever[] = {1, 0, 0};
    output_->check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE));
    output_->check(EGifPutExtensionBlock(gif, 11, application));
    output_->check(EGifPutExtensionBlock(gif, sizeof repeat_forever, repeat_forever));
    output_->check(EGifPutExtensionTrailer(gif));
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

void GifRecording::putFrame(GifOutput& output, const Area& area, std::int64_t delay_cs) {
    const auto frame =
        first_written_ ? encoder_->encode(written_, shown_, area) : encoder_->whole(shown_);
    first_written_ = true;
    std::int64_t piece_cs = delayPiece(delay_cs);
    putImage(output, frame, piece_cs);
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
        putImage(output, encoder_->encode(written_, shown_, Area::pixel(0, 0)), piece_cs);
    }
}

void GifRecording::putImage(GifOutput& output, const GifFrameEncoder::Frame& frame,
                            std::int64_t delay_cs) {
    GifFileType* gif = output.gif();
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = static_cast<int>(delay_cs);
    control.TransparentColor = frame.transparent < 0 ? NO_TRANSPARENT_COLOR : frame.transparent;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    output.check(
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension));
    // The data is LZW already: its sub-blocks go into the file as they are.
    output.putImage(frame.area, frame.pixel_bits, frame.data);
}

void GifRecording::finish(const Screen& screen, std::int64_t, std::int64_t end_ns) {
    if (!output_) {
        return;
    }
    // Closed from here on, whether or not the rest can be written.
    const std::unique_ptr<GifOutput> output = std::move(output_);
    if (!begun_) {
        begin(screen);
    }
    // The last picture, too, lasts at least the shortest delay: nothing comes after it to
    // be shown with, so the recording may end that much after the run did.
    putFrame(*output, pending_, std::max(centisecondsAt(end_ns) - pending_cs_, shortest_delay_cs));
    output->close();
}

} // namespace tidepool
