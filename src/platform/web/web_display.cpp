// The web back-end's picture and frames: what the page reads and draws, the frame that
// waits for the page's drawing, the readout and the notices in the page's lines.

#include "platform/web/web_keys.h"
#include "platform/web/web_platform.h"

#include "platform/web/web_keys.h"

namespace tidepool::web {

bool WebPlatform::openDisplay() {
    page::attach(*picture_);
    page::setState("title");
    return true;
}

void WebPlatform::present(const Screen& screen, const ChangedRows& changes) {
    const std::uint32_t version = picture_->version;
    picture_->take(screen, changes);
    if (picture_->version != version) {
        page::pictureChanged();
    }
}

void WebPlatform::frameStart() {
    if (!running_) {
        running_ = true;
        page::setState("running");
    }
    // A frame starts only once the page has drawn the one before, so that the page shows
    // every frame and the frames keep the pace of the page's drawing. A hidden page draws
    // nothing: the run waits, its time held, until the page is shown.
    holdWhileHidden();
    const std::int64_t give_up = now() + longest_draw_hold_ns;
    while (picture_->drawn != picture_->version && now() < give_up) {
        catchUp();
        // A frame that waits for the page may leave no time to sleep before the next one:
        // the sound goes on from here too. With the speaker quiet no tick needs meeting:
        // the animation frame alone wakes it.
        sound_.pump(now());
        page::waitForDraw(speakerQuiet(now()) ? 0 : ms_per_draw_wait);
        holdWhileHidden();
    }
    key_taken_.clear();
    readout_changed_ = false;
    in_frame_ = true;
    PlatformBase::frameStart();
}

std::string WebPlatform::pollKey() {
    std::string key = PlatformBase::pollKey();
    if (in_frame_ && !key.empty()) {
        key_taken_ = key;
    }
    return key;
}

void WebPlatform::frameEnd() {
    PlatformBase::frameEnd(); // the readout of what the frame's key did is shown here
    in_frame_ = false;
    if (!key_taken_.empty()) {
        page::keyApplied(typedName(key_taken_), readout_changed_);
        key_taken_.clear();
    }
}

std::int64_t WebPlatform::frameEarlyNs() const {
    return frame_early_ns;
}

void WebPlatform::showReadout(std::string_view text, const ReadoutValues& values) {
    readout_changed_ = true;
    page::setReadout(text, values);
}

void WebPlatform::showNotice(const Notice& notice) {
    lasting_notice_shown_ = notice.shown_ns == 0;
    page::showNotice(notice);
}

void WebPlatform::clearLastingNotice() {
    if (lasting_notice_shown_) {
        lasting_notice_shown_ = false;
        page::showNotice(Notice{});
    }
}

void showOnPage(const Screen& screen) {
    const auto picture = std::make_unique<ShownPicture>();
    picture->takeAll(screen);
    page::drawNow(*picture);
}

} // namespace tidepool::web
