// Tone strings and both tone players: pitches, durations to the tick, and the moment
// playTune returns to its caller.

#include "sound/pitch.h"
#include "sound/tone_string.h"
#include "sound/tunes.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <tuple>

namespace tidepool::testing {
namespace {

std::vector<Note> notesOf(std::string_view text, ToneState state = {}) {
    std::vector<Note> notes;
    readToneString(text, state, [&](const Note& note) { notes.push_back(note); });
    return notes;
}

TEST(ToneString, EqualTemperedPitches) {
    const std::vector<int> octave3{523, 554, 587, 622, 659, 699, 740, 784, 831, 880, 932, 988};
    for (int semitone = 1; semitone <= 12; ++semitone) {
        EXPECT_EQ(equalTemperedHz(3, semitone), octave3[static_cast<std::size_t>(semitone - 1)]);
    }
    EXPECT_EQ(equalTemperedHz(0, 1), 65);
    EXPECT_EQ(equalTemperedHz(2, 1), 262);
    EXPECT_EQ(equalTemperedHz(2, 10), 440);
    EXPECT_EQ(equalTemperedHz(6, 10), 7040);
    EXPECT_NEAR(divisorHz(equalTemperedDivisor(3, 10)), 880.6, 0.05);
}

TEST(ToneString, JustIntonationDivisors) {
    const std::vector<int> octave3{2259, 2127, 2008, 1903, 1807, 1694,
                                   1595, 1506, 1427, 1355, 1277, 1205};
    const std::vector<double> hz{528.2, 561.0, 594.2, 627.0, 660.3, 704.4,
                                 748.1, 792.3, 836.1, 880.6, 934.4, 990.2};
    for (int semitone = 1; semitone <= 12; ++semitone) {
        const auto i = static_cast<std::size_t>(semitone - 1);
        EXPECT_EQ(justDivisor(3, semitone), octave3[i]);
        EXPECT_NEAR(1'193'180.0 / justDivisor(3, semitone), hz[i], 0.05);
    }
}

TEST(ToneString, LengthsGiveTheirTicks) {
    struct Case {
        int length, tone, silence;
    };
    for (const Case c : {Case{21, 49, 6}, Case{24, 42, 6}, Case{1, 1050, 150}, Case{4, 262, 37}}) {
        const Note note = timedNote(c.length, 120);
        EXPECT_EQ(note.tone_ticks, c.tone) << "length " << c.length;
        EXPECT_EQ(note.silence_ticks, c.silence) << "length " << c.length;
    }
}

TEST(ToneString, SharpsFlatsAndCaseGiveTheSameNotes) {
    const auto semitones = [](std::string_view text) {
        std::vector<int> result;
        for (const Note& note : notesOf(text)) {
            result.push_back(note.octave * 100 + note.semitone);
        }
        return result;
    };
    EXPECT_EQ(semitones("o3e-"), semitones("o3d+"));
    EXPECT_EQ(semitones("o3d-"), semitones("o3c+"));
    EXPECT_EQ(semitones("L21O3CC+DD+EE-DD-C"), semitones(titleTune));
    EXPECT_EQ(semitones(titleTune),
              (std::vector<int>{301, 302, 303, 304, 305, 304, 303, 302, 301}));
    EXPECT_EQ(semitones(" o3 \tl24  a "), semitones(beepTone)) << "blanks and tabs are skipped";
    EXPECT_EQ(semitones("o3b+c-e+f-"), std::vector<int>{}) << "no such notes";
}

TEST(ToneString, ElementsTheProgramsNeverUseChangeNothing) {
    // Each string reads as the plain one beside it: a character that begins no element of
    // ours is skipped alone (so in "mb" the b is still a note, and a number after a note is
    // not its length), as are numbers out of range and notes that do not exist.
    const std::vector<std::pair<std::string_view, std::string_view>> cases{
        {"t200c", "c"},
        {"p4c", "c"},
        {"n12c", "c"},
        {"mbc", "bc"},
        {"c8d", "cd"},
        {">c<c.#", "cc"},
        {"x", ""},
        {"o7c", "c"},
        {"o99999999999c", "c"},
        {"l0c l65c", "cc"},
        {"ol8c", "l8c"},
        {"\xff\x80"
         "c",
         "c"},
        {"o3b+c-e+f-a", "o3a"},
    };
    const auto read = [](std::string_view text) {
        ToneState state;
        std::vector<std::tuple<int, int, int, int>> notes;
        readToneString(text, state, [&](const Note& note) {
            notes.emplace_back(note.octave, note.semitone, note.tone_ticks, note.silence_ticks);
        });
        return std::tuple(notes, state.octave, state.length, state.tempo);
    };
    for (const auto& [text, plain] : cases) {
        EXPECT_EQ(read(text), read(plain)) << text;
    }
}

TEST(ToneString, BothStringsSetTheirOwnOctaveAndLength) {
    ToneState state;
    EXPECT_EQ(state.octave, 4);
    EXPECT_EQ(state.length, 4);
    notesOf(titleTune, state);
    const std::vector<Note> after = notesOf(beepTone, ToneState{3, 21, 120});
    const std::vector<Note> first = notesOf(beepTone);
    ASSERT_EQ(after.size(), 1U);
    EXPECT_EQ(after[0].octave, first[0].octave);
    EXPECT_EQ(after[0].tone_ticks, first[0].tone_ticks);
}

/// A tone player on a headless platform, with the moments of its parts.
class Player : public ::testing::Test {
protected:
    explicit Player(Variant variant = Variant::tidepool) : rig(variant) {}

    std::int64_t tickNow() const { return timebase::toneTicksBy(rig.platform.virtualTime()); }
    /// Plays and gives the tick at which playTune returned.
    std::int64_t play(std::string_view tune) {
        rig.program.playTune(tune);
        return tickNow();
    }
    /// Lets the player run until it is idle again.
    void finish() {
        while (!rig.program.tonePlayer().idle()) {
            rig.platform.waitTicks(1);
        }
        idle_tick_ = tickNow();
    }
    /// (divisor, ticks) of every stretch of the speaker's drive from the first change on.
    std::vector<std::pair<int, std::int64_t>> parts() const {
        const auto& changes = rig.speakerChanges();
        std::vector<std::pair<int, std::int64_t>> result;
        for (std::size_t i = 0; i + 1 < changes.size(); ++i) {
            result.emplace_back(changes[i].divisor, changes[i + 1].tick - changes[i].tick);
        }
        if (!changes.empty() && idle_tick_ > changes.back().tick) {
            result.emplace_back(changes.back().divisor, idle_tick_ - changes.back().tick);
        }
        return result;
    }
    std::int64_t firstPartTick() const { return rig.speakerChanges().front().tick; }

    ProgramRig rig;
    std::int64_t idle_tick_ = 0;
};

/// The title tune on an idle player of each program: the tick at which playTune returns,
/// counted from the first part, and the divisor of each of the nine notes.
struct TitleTuneCase {
    Variant variant;
    std::int64_t returns_after_ticks;
    std::vector<int> divisors;
};

class TitleTune : public Player, public ::testing::WithParamInterface<TitleTuneCase> {
protected:
    TitleTune() : Player(GetParam().variant) {}
};

std::vector<int> equalTemperedDivisors(const std::vector<int>& hz) {
    std::vector<int> divisors;
    for (const int f : hz) {
        divisors.push_back(1'193'180 / f);
    }
    return divisors;
}

TEST_P(TitleTune, ReturnsOnTimeAndSoundsEachNoteForItsTicks) {
    const std::int64_t returned = play(titleTune);
    finish();
    EXPECT_EQ(returned - firstPartTick(), GetParam().returns_after_ticks);
    const auto p = parts();
    ASSERT_EQ(p.size(), 18U);
    std::int64_t total = 0;
    for (std::size_t note = 0; note < 9; ++note) {
        EXPECT_EQ(p[2 * note], (std::pair<int, std::int64_t>{GetParam().divisors[note], 49}))
            << "note " << note;
        EXPECT_EQ(p[2 * note + 1], (std::pair<int, std::int64_t>{0, 6})) << "note " << note;
        total += p[2 * note].second + p[2 * note + 1].second;
    }
    EXPECT_EQ(total, 495);
}

INSTANTIATE_TEST_SUITE_P(
    BothPlayers, TitleTune,
    ::testing::Values(
        // The first player returns in the last tick of the eighth tone: 7 x 55 + 48.
        TitleTuneCase{Variant::tidepool, 433,
                      equalTemperedDivisors({523, 554, 587, 622, 659, 622, 587, 554, 523})},
        // The second returns ten ticks before the ninth tone ends: 8 x 55 + 49 - 10.
        TitleTuneCase{
            Variant::tidepool2, 479, {2259, 2127, 2008, 1903, 1807, 1903, 2008, 2127, 2259}}),
    [](const auto& info) {
        return info.param.variant == Variant::tidepool ? "tidepool" : "tidepool2";
    });

TEST_F(Player, BeepOnAnIdlePlayerReturnsAtOnce) {
    const std::int64_t asked = tickNow();
    EXPECT_EQ(play(beepTone), asked);
    finish();
    EXPECT_EQ(parts(), (std::vector<std::pair<int, std::int64_t>>{{1355, 42}, {0, 6}}));
}

TEST_F(Player, BeepWhileABeepSoundsWaitsForTheSoundingPartToEnd) {
    play(beepTone);
    rig.platform.waitTicks(11); // ten ticks into the first beep's tone
    EXPECT_EQ(play(beepTone) - firstPartTick(), 41) << "the last tick of the first tone";
    finish();
    EXPECT_EQ(parts(),
              (std::vector<std::pair<int, std::int64_t>>{{1355, 42}, {0, 6}, {1355, 42}, {0, 6}}));
}

TEST_F(Player, BeepDuringABeepsSilenceWaitsForTheSilenceToEnd) {
    play(beepTone);
    rig.platform.waitTicks(44); // two ticks into the first beep's silence
    EXPECT_EQ(play(beepTone) - firstPartTick(), 47) << "the last tick of the first silence";
}

TEST_F(Player, AStringPlayedAfterTheOtherSoundsTheSame) {
    play(titleTune);
    finish();
    play(beepTone);
    finish();
    const auto p = parts();
    ASSERT_GE(p.size(), 2U);
    EXPECT_EQ(std::vector(p.end() - 2, p.end()),
              (std::vector<std::pair<int, std::int64_t>>{{1355, 42}, {0, 6}}));
}

class SecondPlayer : public Player {
protected:
    SecondPlayer() : Player(Variant::tidepool2) {}
};

TEST_F(SecondPlayer, BeepHoldsTheCallerFor32Ticks) {
    const std::int64_t returned = play(beepTone);
    EXPECT_EQ(returned - firstPartTick(), 32);
    const std::int64_t second = play(beepTone);
    EXPECT_EQ(second - firstPartTick(), 48 + 32) << "behind the first, 10 ticks before its end";
    finish();
    EXPECT_EQ(parts(),
              (std::vector<std::pair<int, std::int64_t>>{{1355, 42}, {0, 6}, {1355, 42}, {0, 6}}));
}

TEST_F(SecondPlayer, AFullQueueMakesTheCallerWaitForRoom) {
    std::string long_tune = "o3l24";
    for (int i = 0; i < 40; ++i) {
        long_tune += "a";
    }
    play(long_tune);
    finish();
    EXPECT_EQ(parts().size(), 80U) << "no note lost";
}

} // namespace
} // namespace tidepool::testing
