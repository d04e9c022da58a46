#pragma once

// The pictures shown during a run as an animated GIF, written to the file frame by frame as
// they come, so that a recording of any length holds one picture in memory. The file is
// opened, written and closed by GifFile alone (gif_file.h), the one caller of giflib.

#include "platform/record/gif_frame_encoder.h"
#include "platform/recorder.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace tidepool {

class GifFile;
class StampedFile;

/// A recording of the pictures shown from `start_ns` of run time on (--gif, or the key
/// that starts a recording in the window). Every picture becomes one frame that stores only
/// the rectangle of pixels that differ from the frame before it, in the 16-colour palette,
/// with the pixels in it that stay written as they are or as a transparent index, whichever
/// packs smaller (gif_frame_encoder.h); the first frame is the whole screen. Each frame
/// lasts until the next picture, in hundredths of a second rounded on the run's own clock,
/// so the delays add up to the recording's length to 1/100 s. A picture that would last
/// less than the shortest delay viewers honour is shown with the one after it; the last
/// one, with none after it, lasts at least the shortest delay, so a recording that ends
/// right after a picture lasts up to 1/50 s longer than the run. The GIF loops.
class GifRecording final : public Recorder {
public:
    /// Opens the file at `path`, whose palette lists the screen's colours in `order`; throws
    /// std::runtime_error when it cannot be written.
    explicit GifRecording(std::string path, std::int64_t start_ns = 0,
                          const GifPaletteOrder& order = screen_palette_order);
    ~GifRecording() override;

    void pictureShown(const Screen& screen, const ChangedRows& changes,
                      std::int64_t moment_ns) override;
    /// Ends the last frame at `end_ns` and closes the file. Throws std::runtime_error when
    /// the file cannot be written; the recording is closed either way.
    void finish(const Screen& screen, std::int64_t end_tick, std::int64_t end_ns) override;

    const std::string& path() const { return path_; }

    /// The shortest delay, in 1/100 s, that every viewer shows as it stands: browsers show
    /// a frame of 0 or 1 for a tenth of a second.
    static constexpr std::int64_t shortest_delay_cs = 2;

private:
    using Area = GifArea;

    /// The area of the changed rows whose pixels really differ from `shown_`.
    Area differences(const Screen& screen, const ChangedRows& changes) const;
    /// Copies the screen's pixels over `area` into `shown_`.
    void take(const Screen& screen, const Area& area);
    /// The first frame: the whole screen, from the recording's start.
    void begin(const Screen& screen);
    /// Writes the frame that turns `written_` into `shown_` within `area`, shown for
    /// `delay_cs`.
    void putFrame(GifFile& output, const Area& area, std::int64_t delay_cs);
    std::int64_t centisecondsAt(std::int64_t moment_ns) const;

    std::string path_;
    std::int64_t start_ns_;
    std::unique_ptr<GifFile> output_;
    /// The picture as the GIF shows it after the frame that waits to be written, and
    /// before it.
    std::array<std::uint8_t, Screen::width_px * Screen::height_px> shown_{};
    std::array<std::uint8_t, Screen::width_px * Screen::height_px> written_{};
    std::unique_ptr<GifFrameEncoder> encoder_;
    bool begun_ = false;
    bool first_written_ = false;
    /// The frame that waits for its delay: what it covers and when it begins.
    Area pending_;
    std::int64_t pending_cs_ = 0;
};

/// Recordings a person starts and stops (a key in the window), each into the current
/// folder as `<name>-YYYYMMDD-HHMMSS[-N].gif`; one line on standard error says where it
/// goes and where it was saved, or why it could not be written, and the run goes on either
/// way. A recording still running when the run ends is saved then. A name in `held` (the
/// run's own outputs, as StampedFile takes them) is never taken.
class GifRecordingsOnRequest final : public Recorder {
public:
    explicit GifRecordingsOnRequest(std::string program_name,
                                    const GifPaletteOrder& order = screen_palette_order,
                                    std::set<std::string> held = {});
    ~GifRecordingsOnRequest() override;

    void recordingToggled(const Screen& screen, std::int64_t moment_ns) override;
    void pictureShown(const Screen& screen, const ChangedRows& changes,
                      std::int64_t moment_ns) override;
    void finish(const Screen& screen, std::int64_t end_tick, std::int64_t end_ns) override;
    int failuresSaid() const override { return failures_said_; }

private:
    void stop(const Screen& screen, std::int64_t end_ns);
    /// Ends the running recording, keeping its name only if its file was written.
    void drop();

    std::string name_;
    GifPaletteOrder order_;
    std::set<std::string> held_;
    std::unique_ptr<StampedFile> file_;
    std::unique_ptr<GifRecording> running_;
    int failures_said_ = 0;
};

} // namespace tidepool
