#pragma once

// The one entry point of every output. The platform hands each recorder what the run
// shows and sounds, and nothing else: the pictures as they are shown, each with the rows
// that changed and its moment; the end of each frame; the speaker's changes at their ticks;
// a person's requests for a picture of the screen and to start or stop a recording; and
// the end of the run. A recorder that writes a file a person asked for tells where it
// went (RecorderNews), which the platform shows as a notice. A new output format is one
// more Recorder, whose files are written through AtomicFile and whose paths are checked
// before the run (app/outputs.cpp lists them).

#include "platform/pc/screen.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace tidepool {

/// What a recorder tells the person who asked it for a file.
struct RecorderNews {
    enum class Kind {
        saved,     ///< `text` is the path of the file written
        recording, ///< `text` is the path of the recording that started
        failed     ///< `text` says what could not be written, in one line
    };
    Kind kind = Kind::saved;
    std::string text;
};

class Recorder {
public:
    Recorder() = default;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    virtual ~Recorder() = default;

    /// A complete picture was shown at `moment_ns` of run time; `changes` names the rows
    /// that differ from the picture shown before it.
    virtual void pictureShown(const Screen& /*screen*/, const ChangedRows& /*changes*/,
                              std::int64_t /*moment_ns*/) {}
    /// Frame `frame` of the waves (the first is 1) has been drawn and shown.
    virtual void frameShown(std::int64_t /*frame*/, const Screen& /*screen*/) {}
    /// The speaker's drive becomes `divisor` (0: silent) at tone tick `tick`; changes come
    /// in order of their ticks.
    virtual void speakerChanged(std::int64_t /*tick*/, std::uint16_t /*divisor*/) {}
    /// A person asked for a picture of the screen as it is shown now.
    virtual void screenshotAsked(const Screen& /*screen*/) {}
    /// A person asked, at `moment_ns`, to start a recording of the pictures shown from the
    /// screen as it is shown now, or to stop the one that runs.
    virtual void recordingToggled(const Screen& /*screen*/, std::int64_t /*moment_ns*/) {}
    /// The run ended at `end_ns`, after tone tick `end_tick`, with the screen as it stands:
    /// the recorder writes what it holds. Throws std::runtime_error when it cannot, with one
    /// line for each output that failed (the files go through AtomicFile, output_file.h).
    /// Any call above may throw the same way while the run goes on: the platform then drops
    /// the recorder at once (its unfinished file goes with it) and calls it no more.
    virtual void finish(const Screen& /*screen*/, std::int64_t /*end_tick*/,
                        std::int64_t /*end_ns*/) {}
    /// The failures the recorder said itself as the run went on, keeping on after each (a
    /// screenshot a person asked for that could not be saved): they make the run's exit
    /// status a failure as every other failed output does.
    virtual int failuresSaid() const { return 0; }

    /// Where the recorder's news goes (the platform sets it); without a listener, nowhere.
    void tellTo(std::function<void(const RecorderNews&)> listener) {
        listener_ = std::move(listener);
    }

protected:
    void tell(RecorderNews::Kind kind, std::string_view text) const {
        if (listener_) {
            listener_(RecorderNews{kind, std::string(text)});
        }
    }

private:
    std::function<void(const RecorderNews&)> listener_;
};

} // namespace tidepool
