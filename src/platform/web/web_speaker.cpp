// The web back-end's sound: each change of the speaker's drive goes to the sound the page
// plays (web_sound.h) and to the page's log of tones.

#include "platform/web/web_platform.h"

namespace tidepool::web {

void WebPlatform::speakerChanged(std::int64_t tick, std::uint16_t divisor) {
    noteSpeaker(tick, divisor);
    sound_.change(tick, divisor);
    page::speakerChanged(tick, divisor, runMs());
}

} // namespace tidepool::web
