#pragma once

#include "common/fixed_queue.h"
#include "platform/platform.h"
#include "sound/tone_string.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tidepool {

/// Which tone player a program has.
enum class TonePlayerKind {
    /// Equal-tempered pitches; a queue of 38 tone and silence parts; playTune returns once
    /// at most one tone waits and the sounding part has at most one tick left.
    parts,
    /// Just-intonation pitches; a queue of 32 whole notes; playTune returns once no note
    /// waits and the sounding part has at most 10 ticks left.
    notes,
};

/// The tone player: a state machine that sounds queued notes on the speaker, one tick at a
/// time. It is idle (speaker off) until notes are appended, and idle again once the last
/// part has ended with the queue empty.
class TonePlayer {
public:
    explicit TonePlayer(Speaker& speaker) : speaker_(speaker) {}
    virtual ~TonePlayer() = default;
    TonePlayer(const TonePlayer&) = delete;
    TonePlayer& operator=(const TonePlayer&) = delete;

    /// Appends a note behind what the queue holds and starts the player if it is idle; its
    /// first part then starts at the next tick. False, changing nothing, when it has no room.
    virtual bool append(const Note& note) = 0;
    /// One tone tick.
    virtual void tick() = 0;
    /// The foreground condition: whether playTune may return now.
    virtual bool mayReturn() const = 0;
    /// Ticks that pass before mayReturn can next become true (at least 1).
    virtual std::int32_t ticksBeforeNextCheck() const = 0;
    /// Neither sounding nor waiting to start.
    virtual bool idle() const = 0;
    /// Ends any sound at once and forgets the queue.
    virtual void stop() = 0;

protected:
    Speaker& speaker_;
};

std::unique_ptr<TonePlayer> makeTonePlayer(TonePlayerKind kind, Speaker& speaker);

/// The player of tone and silence parts.
class PartTonePlayer final : public TonePlayer {
public:
    static constexpr std::size_t capacity = 38;
    using TonePlayer::TonePlayer;

    bool append(const Note& note) override;
    void tick() override;
    bool mayReturn() const override;
    std::int32_t ticksBeforeNextCheck() const override;
    bool idle() const override { return !running_; }
    void stop() override;

private:
    struct Part {
        std::uint16_t divisor = 0; ///< 0 for a silence part
        std::int32_t ticks = 0;
    };
    void startNext();

    FixedQueue<Part, capacity> queue_;
    std::size_t waiting_tones_ = 0;
    bool running_ = false;
    bool sounding_ = false;
    std::int32_t left_ticks_ = 0;
};

/// The player whose queue entries are whole notes.
class NoteTonePlayer final : public TonePlayer {
public:
    static constexpr std::size_t capacity = 32;
    static constexpr std::int32_t return_ticks = 10;
    using TonePlayer::TonePlayer;

    bool append(const Note& note) override;
    void tick() override;
    bool mayReturn() const override;
    std::int32_t ticksBeforeNextCheck() const override;
    bool idle() const override { return !running_; }
    void stop() override;

private:
    struct Entry {
        std::uint16_t divisor = 0;
        std::int32_t tone_ticks = 0;
        std::int32_t silence_ticks = 0;
    };
    void startNext();

    FixedQueue<Entry, capacity> queue_;
    bool running_ = false;
    bool sounding_ = false;
    bool in_tone_ = false;
    std::int32_t left_ticks_ = 0;
    std::int32_t pending_silence_ = 0;
};

} // namespace tidepool
