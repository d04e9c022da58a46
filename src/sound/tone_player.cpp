/*
 * Turns appended notes into speaker calls tick by tick, through two state machines of one shape.
 * Appending queues a note and marks the player running; tick counts the sounding part down, and
 * when it ends startNext takes the next entry or, finding none, turns the speaker off and goes
 * idle. One player splits a note into tone and silence before queueing it, the other keeps it
 * whole and splits it while sounding. The waiting caller sleeps for ticksBeforeNextCheck and asks
 * mayReturn again.
 */
#include "sound/tone_player.h"

#include "sound/pitch.h"

namespace tidepool {

std::unique_ptr<TonePlayer> makeTonePlayer(TonePlayerKind kind, Speaker& speaker) {
    if (kind == TonePlayerKind::parts) {
        return std::make_unique<PartTonePlayer>(speaker);
    }
    return std::make_unique<NoteTonePlayer>(speaker);
}

// --- Parts -----------------------------------------------------------------------------

bool PartTonePlayer::append(const Note& note) {
    // Room for both parts is checked first, so a refused note leaves no lone tone behind and the
    // caller can retry it unchanged.
    if (queue_.room() < 2) {
        return false;
    }
    queue_.push({equalTemperedDivisor(note.octave, note.semitone), note.tone_ticks});
    ++waiting_tones_;
    queue_.push({0, note.silence_ticks});
    if (!running_) {
        running_ = true;
        // Running but not sounding means a start is due: the next tick goes to startNext without
        // counting anything down.
        sounding_ = false;
    }
    return true;
}

void PartTonePlayer::tick() {
    if (!running_) {
        return;
    }
    if (sounding_ && --left_ticks_ > 0) {
        return;
    }
    startNext();
}

void PartTonePlayer::startNext() {
    while (!queue_.empty()) {
        const Part part = queue_.pop();
        if (part.divisor != 0) {
            // Comes before the skip below, because append counted this tone even if it has no
            // ticks.
            --waiting_tones_;
        }
        if (part.ticks <= 0) {
            continue; // a part of no ticks is skipped
        }
        if (part.divisor != 0) {
            speaker_.setSpeaker(part.divisor);
        } else {
            speaker_.speakerOff();
        }
        left_ticks_ = part.ticks;
        sounding_ = true;
        return;
    }
    speaker_.speakerOff();
    running_ = false;
    sounding_ = false;
    left_ticks_ = 0;
}

bool PartTonePlayer::mayReturn() const {
    const std::int32_t left = sounding_ ? left_ticks_ : 0;
    return waiting_tones_ <= 1 && left <= 1;
}

std::int32_t PartTonePlayer::ticksBeforeNextCheck() const {
    // With 5 ticks left the answer is 4, which brings the part down to the one tick that mayReturn
    // accepts.
    return sounding_ && left_ticks_ > 1 ? left_ticks_ - 1 : 1;
}

void PartTonePlayer::stop() {
    queue_.clear();
    waiting_tones_ = 0;
    if (running_) {
        speaker_.speakerOff();
    }
    running_ = false;
    sounding_ = false;
    left_ticks_ = 0;
}

// --- Notes -----------------------------------------------------------------------------

bool NoteTonePlayer::append(const Note& note) {
    if (!queue_.push(
            {justDivisor(note.octave, note.semitone), note.tone_ticks, note.silence_ticks})) {
        return false;
    }
    if (!running_) {
        running_ = true;
        sounding_ = false;
    }
    return true;
}

void NoteTonePlayer::tick() {
    if (!running_) {
        return;
    }
    if (sounding_) {
        if (--left_ticks_ > 0) {
            return;
        }
        if (in_tone_ && pending_silence_ > 0) {
            // pending_silence_ keeps its value, so clearing in_tone_ is what stops the same
            // silence from being played again when it ends.
            in_tone_ = false;
            speaker_.speakerOff();
            left_ticks_ = pending_silence_;
            return;
        }
    }
    startNext();
}

void NoteTonePlayer::startNext() {
    while (!queue_.empty()) {
        const Entry entry = queue_.pop();
        if (entry.tone_ticks > 0) {
            speaker_.setSpeaker(entry.divisor);
            in_tone_ = true;
            left_ticks_ = entry.tone_ticks;
            pending_silence_ = entry.silence_ticks;
        } else if (entry.silence_ticks > 0) {
            speaker_.speakerOff();
            in_tone_ = false;
            left_ticks_ = entry.silence_ticks;
            pending_silence_ = 0;
        } else {
            continue;
        }
        sounding_ = true;
        return;
    }
    speaker_.speakerOff();
    running_ = false;
    sounding_ = false;
    in_tone_ = false;
    left_ticks_ = 0;
}

bool NoteTonePlayer::mayReturn() const {
    const std::int32_t left = sounding_ ? left_ticks_ : 0;
    // Looks at the sounding part alone: in the last 10 ticks of the final tone this already holds,
    // though its silence is still to come.
    return queue_.empty() && left <= return_ticks;
}

std::int32_t NoteTonePlayer::ticksBeforeNextCheck() const {
    return sounding_ && left_ticks_ > return_ticks ? left_ticks_ - return_ticks : 1;
}

void NoteTonePlayer::stop() {
    queue_.clear();
    if (running_) {
        speaker_.speakerOff();
    }
    running_ = false;
    sounding_ = false;
    in_tone_ = false;
    left_ticks_ = 0;
}

} // namespace tidepool
