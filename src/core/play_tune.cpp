#include "core/program.h"

namespace tidepool {

void Program::playTune(std::string_view tone_string) {
    readToneString(tone_string, tone_state_, [this](const Note& note) {
        while (!player_->append(note)) {
            platform_.waitTicks(1); // the queue is full: wait for room
        }
    });
    while (!player_->mayReturn()) {
        platform_.waitTicks(player_->ticksBeforeNextCheck());
    }
}

} // namespace tidepool
