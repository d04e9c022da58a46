/*
 * Puts up the title page: coloured text, a ring of dots and a tune, then a prompt that changes
 * colour every half second until a key comes. The working values live in the shared state_ record,
 * whose drawMode holds the polled key while the prompt waits. Time comes from platform_ as a step
 * count, and rules_.clock decides how it is read as seconds.
 */
#include "common/numbers.h"
#include "core/program.h"
#include "render/title_clock.h"
#include "sound/tunes.h"

#include <array>
#include <cmath>
#include <string_view>

namespace tidepool {

namespace {

constexpr std::string_view titleLine = "        SLOOOOOOOOSH           a wave game";
// The first line has 65 characters; at 8 pixels each they fill x = 0 to 519, which limits how far
// left the ring may reach.
constexpr std::array<std::string_view, 2> descriptionLines{
    "        two compound waves and their interaction: experiment with",
    "        lengths and beams to see wave packages floating by",
};
constexpr std::array<std::string_view, 8> helpLines{
    "     -> '0'                  = draw dots",
    "     -> '1'                  = draw lines",
    "     -> '2'                  = draw chained beams",
    "     -> '3'                  = draw zero based beams",
    "     -> arrows Up or Dn      = + or - 10% wave length 1",
    "     -> arrows Lt or Rt      = + or - 10% wave length 2",
    "     -> '+' or '-'           = + or - 10% beam widths",
    "     -> SPACE                = END",
};
/// Our own credits line: 25 characters, row 24 from column 27.
constexpr std::string_view creditsLine = "tidepool: waves in motion";
constexpr std::string_view promptLine = "-> Push a key...";

// The ring stands to the right of the text block, clear of every character: the longest
// line ends at x = 519, the ring spans x = 540 to 628 and y = 140 to 228.
constexpr float ringRadiusPx = 88.0F / 2.0F;
constexpr float ringCentreXPx = 584.0F;
constexpr float ringCentreYPx = 184.0F;

} // namespace

void Program::showTitle() {
    drawTitleText();
    drawRing();
    playTune(titleTune);
    promptUntilKey();
    // The wave drawing erases only where its own old waves were, so title text left here would
    // stay on the screen.
    platform_.screen().clear();
}

void Program::drawTitleText() {
    Screen& screen = platform_.screen();
    screen.moveTextCursor(6, 1);
    screen.setTextColour(11);
    screen.printLine(titleLine);
    screen.printLine("");
    screen.setTextColour(3);
    for (const std::string_view line : descriptionLines) {
        screen.printLine(line);
    }
    screen.moveTextCursor(12, 1);
    screen.setTextColour(7);
    for (const std::string_view line : helpLines) {
        screen.printLine(line);
    }
    screen.setTextColour(14);
    screen.moveTextCursor(24, 27);
    screen.printLine(creditsLine);
}

void Program::drawRing() {
    WaveState& s = state_;
    s.ringRadius = ringRadiusPx;
    s.ringCentreX = ringCentreXPx;
    s.ringCentreY = ringCentreYPx;
    s.titleColour = 0;
    // Both ends count, which makes 73 dots; the one at 360 falls on the first again and recolours
    // it from 10 to 9.
    for (s.ringAngle = 0.0F; s.ringAngle <= 360.0F; s.ringAngle += 5.0F) {
        // Runs through 9 to 15 out of order, repeating after seven dots: 10, 13, 9, 12, 15, 11,
        // 14, then 10 again.
        s.titleColour = static_cast<std::int16_t>((s.titleColour + 1) % 7 + 9);
        s.ringRadians = toSingle(static_cast<Real>(s.ringAngle) * static_cast<Real>(s.pi) / 180.0L);
        // The dot lies on the circle itself: cosine and sine are scaled before rounding.
        s.ringX =
            toInt16(std::cos(static_cast<Real>(s.ringRadians)) * s.ringRadius + s.ringCentreX);
        s.sample2 =
            toInt16(std::sin(static_cast<Real>(s.ringRadians)) * s.ringRadius + s.ringCentreY);
        platform_.screen().setPixel(s.ringX, s.sample2, s.titleColour);
    }
}

void Program::promptUntilKey() {
    WaveState& s = state_;
    Screen& screen = platform_.screen();
    s.titleColour = 11;
    s.drawMode = "";
    while (s.drawMode.empty()) {
        screen.setTextColour(s.titleColour);
        screen.moveTextCursor(27, 28);
        screen.printLine(promptLine);
        s.blinkStart = toSingle(readClock());
        // No key is polled during this wait, so a key press is answered only when the current
        // half-second phase is over.
        while (!blinkPhaseOver(rules_.clock, readClock(), s.blinkStart)) {
            platform_.waitClockStep();
        }
        s.titleColour = static_cast<std::int16_t>(s.titleColour == 11 ? 5 : 11);
        s.drawMode = platform_.pollKey();
    }
    // The key that ended the prompt must not stay behind as the choice of a drawing.
    s.drawMode = "";
}

Real Program::clockDay() const {
    return clockDayLength(rules_.clock);
}

Real Program::readClock() {
    return clockReading(rules_.clock, platform_.clockSteps());
}

} // namespace tidepool
