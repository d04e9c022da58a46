/*
 * Carries calls between the C++ program and the web page that hosts it. The JavaScript bodies come
 * first and mostly hand over to the page's object at Module.page, which must be in place before
 * the first of those calls. The C++ functions after them turn string views, flags and 64-bit
 * numbers into what JavaScript takes. The asynchronous bodies suspend the program until their
 * promise settles, so a C++ caller sees a plain blocking call. The exported functions at the end
 * go the other way: the page calls them, and they answer through the same bridge.
 */
#include "platform/web/page_bridge.h"

#include "platform/placement.h"

#include <emscripten.h>

#include <array>

// clang-format off
EM_JS(void, tidepool_attach, (const void* picture), {
    Module.page.attach(picture);
});
EM_JS(void, tidepool_draw_now, (const void* picture), {
    Module.page.drawNow(picture);
});
EM_JS(void, tidepool_detach, (const void* picture), {
    Module.page.detach(picture);
});
EM_JS(void, tidepool_state, (const char* state, int status), {
    Module.page.setState(UTF8ToString(state), status);
});
EM_JS(void, tidepool_readout, (const char* text, int waves, double wave_length_1,
                               double wave_length_2, int beam_width, const char* drawing, int fps), {
    Module.page.setReadout(UTF8ToString(text), {
        waves: waves !== 0, waveLength1: wave_length_1, waveLength2: wave_length_2,
        beamWidth: beam_width, drawing: UTF8ToString(drawing), fps });
});
EM_JS(void, tidepool_switch_scaling, (), {
    Module.page.switchScaling();
});
EM_JS(void, tidepool_recording_toggled, (), {
    Module.page.recordingToggled();
});
// Gives the modifiers of the next press, or -1 when the page has none, so a real press must never
// carry a negative value. stringToUTF8 cuts a text that does not fit its buffer and still ends it
// with a null.
EM_JS(int, tidepool_next_key, (char* code, int code_size, char* key, int key_size), {
    const press = Module.page.nextKey();
    if (!press) return -1;
    stringToUTF8(press.code, code, code_size);
    stringToUTF8(press.key, key, key_size);
    return press.modifiers;
});
EM_JS(void, tidepool_key_typed, (const char* name), {
    Module.page.keyTyped(UTF8ToString(name));
});
EM_JS(void, tidepool_keys_typed_ahead, (const char* names), {
    Module.page.keysTypedAhead(UTF8ToString(names));
});
EM_JS(void, tidepool_key_applied, (const char* name, int changed), {
    Module.page.keyApplied(UTF8ToString(name), changed !== 0);
});
EM_JS(void, tidepool_notice, (const char* text, double ms), {
    Module.page.showNotice(UTF8ToString(text), ms);
});
EM_JS(void, tidepool_saved_name, (char* name, int size), {
    stringToUTF8(Module.page.savedName(), name, size);
});
EM_JS(int, tidepool_stop_requested, (), {
    return Module.page.stopRequested() ? 1 : 0;
});
// Built from the clock's fields rather than from the time passed since midnight, so it matches the
// wall clock also on a day when the clocks change.
EM_JS(double, tidepool_local_day_ms, (), {
    const d = new Date();
    return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1000 +
           d.getMilliseconds();
});
EM_JS(void, tidepool_speaker, (double tick, int divisor, double at_ms), {
    Module.page.speakerChanged(tick, divisor, at_ms);
});
// HEAP16 counts in 16-bit elements, so the byte address is halved: samples at address 4096 begin
// at index 2048. The subarray is a view of the program's memory, not a copy, and shows whatever is
// written there later.
EM_JS(void, tidepool_sound, (double first, const void* samples, int count), {
    Module.page.sound(first, HEAP16.subarray(samples >> 1, (samples >> 1) + count));
});
EM_JS(void, tidepool_placed, (int x, int y, int width, int height, int factor, int shrinks), {
    Module.page.placed({ x, y, width, height, factor, shrinks: shrinks !== 0 });
});
// The await hands the thread back to the browser; a loop waiting in C++ would hold it, and no draw
// could happen meanwhile.
EM_ASYNC_JS(void, tidepool_wait_for_draw, (int ms), {
    await Module.page.waitForDraw(ms);
});
EM_ASYNC_JS(void, tidepool_sleep, (int ms, int by_frame), {
    await Module.page.sleep(ms, by_frame !== 0);
});
EM_JS(void, tidepool_picture_changed, (), {
    Module.page.pictureChanged();
});
EM_JS(int, tidepool_hidden, (), {
    return document.hidden ? 1 : 0;
});
EM_ASYNC_JS(void, tidepool_wait_until_shown, (), {
    await Module.page.whenShown();
});
// A message posted to itself comes back as a task of its own: the browser takes its
// events and draws before it, and a hidden page does not hold it back as it holds timers.
EM_ASYNC_JS(void, tidepool_breathe, (), {
    await new Promise((resume) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => { channel.port1.close(); resume(); };
        channel.port2.postMessage(0);
    });
});
EM_JS(void, tidepool_progress, (double virtual_s, double frames), {
    Module.page.progress(virtual_s, frames);
});
// clang-format on

namespace tidepool::web::page {

void attach(const ShownPicture& picture) {
    // The page gets the picture's address in the program's memory, not a copy of its contents;
    // drawNow and detach pass the address in the same way.
    tidepool_attach(&picture);
}

void drawNow(const ShownPicture& picture) {
    tidepool_draw_now(&picture);
}

void detach(const ShownPicture& picture) {
    tidepool_detach(&picture);
}

void setState(std::string_view state, int exit_status) {
    // A string view need not end in a null, so it is copied first. The temporary lives until the
    // call returns, and UTF8ToString has made a JavaScript string of it by then.
    tidepool_state(std::string(state).c_str(), exit_status);
}

void setReadout(std::string_view text, const ReadoutValues& values) {
    tidepool_readout(std::string(text).c_str(), values.waves ? 1 : 0, values.wave_length_1,
                     values.wave_length_2, values.beam_width, std::string(values.drawing).c_str(),
                     values.fps);
}

void switchScaling() {
    tidepool_switch_scaling();
}

void recordingToggled() {
    tidepool_recording_toggled();
}

bool nextKey(PageKey& key) {
    char code[32] = {};
    char value[32] = {};
    const int modifiers = tidepool_next_key(code, sizeof code, value, sizeof value);
    // Without a press `key` keeps its old contents, so the caller must go by the result.
    if (modifiers < 0) {
        return false;
    }
    key.modifiers = static_cast<std::uint32_t>(modifiers);
    key.code = code;
    key.key = value;
    return true;
}

void keyTyped(std::string_view name) {
    tidepool_key_typed(std::string(name).c_str());
}

void keysTypedAhead(std::string_view names) {
    tidepool_keys_typed_ahead(std::string(names).c_str());
}

void keyApplied(std::string_view name, bool changed) {
    tidepool_key_applied(std::string(name).c_str(), changed ? 1 : 0);
}

void showNotice(const Notice& notice) {
    constexpr double ns_per_ms = 1e6;
    // The division is done in doubles and keeps fractions of a millisecond: 1 500 000 ns becomes
    // 1.5 ms.
    tidepool_notice(notice.text.c_str(), static_cast<double>(notice.shown_ns) / ns_per_ms);
}

bool stopRequested() {
    return tidepool_stop_requested() != 0;
}

std::int64_t localTimeOfDayNs() {
    // Widened before the multiplication, since a day's nanoseconds do not fit in 32 bits:
    // 01:02:03.004 is 3 723 004 ms, which gives 3 723 004 000 000 ns.
    return static_cast<std::int64_t>(tidepool_local_day_ms()) * 1'000'000;
}

double nowMs() {
    return emscripten_get_now();
}

void speakerChanged(std::int64_t tick, std::uint16_t divisor, double at_ms) {
    // The tick crosses as a double, JavaScript's plain number, which holds whole numbers exactly
    // up to 2^53.
    tidepool_speaker(static_cast<double>(tick), divisor, at_ms);
}

void sound(std::int64_t first, const std::int16_t* samples, int count) {
    tidepool_sound(static_cast<double>(first), samples, count);
}

void sleep(int ms, bool by_frame) {
    tidepool_sleep(ms, by_frame ? 1 : 0);
}

void pictureChanged() {
    tidepool_picture_changed();
}

bool hidden() {
    return tidepool_hidden() != 0;
}

void waitUntilShown() {
    tidepool_wait_until_shown();
}

void breathe() {
    // Each call opens its own channel and closes it when the message arrives, so repeated calls
    // leave no open ports behind.
    tidepool_breathe();
}

void progress(double virtual_s, double frames) {
    tidepool_progress(virtual_s, frames);
}

void waitForDraw(int ms) {
    tidepool_wait_for_draw(ms);
}

} // namespace tidepool::web::page

/// The page asks where the picture goes in an area of device pixels (`crisp` 1: crisp,
/// 0: sharp) and hears the answer through its `placed` call. Plain arithmetic on no state
/// of the program, so the page may ask at any moment, also while the program waits.
extern "C" EMSCRIPTEN_KEEPALIVE void tidepool_place_picture(int area_width, int area_height,
                                                            int crisp) {
    const tidepool::Placement place = tidepool::placePicture(
        area_width, area_height,
        crisp != 0 ? tidepool::ScaleMode::crisp : tidepool::ScaleMode::sharp);
    // An exported function can return only one plain number, so the six values go back through
    // this call, which runs before the function returns to the page.
    tidepool_placed(place.x, place.y, place.width, place.height, place.factor,
                    place.shrinks ? 1 : 0);
}

/// The page's scaling changed (`crisp` as above): its notice shows in the status line.
extern "C" EMSCRIPTEN_KEEPALIVE void tidepool_scaling_changed(int crisp) {
    tidepool::web::page::showNotice(tidepool::notice::scaled(
        crisp != 0 ? tidepool::ScaleMode::crisp : tidepool::ScaleMode::sharp));
}

/// The page's Screenshot button saved the picture as a download in the program's folder,
/// named as the page says (Module.page.savedName): its notice shows in the status line.
extern "C" EMSCRIPTEN_KEEPALIVE void tidepool_page_saved() {
    // Room for 255 bytes of UTF-8 and the null; a longer name is cut in the notice, while the
    // saved file is not touched here.
    std::array<char, 256> name{};
    tidepool_saved_name(name.data(), static_cast<int>(name.size()));
    tidepool::web::page::showNotice(
        tidepool::notice::saved(tidepool::notice::shownPath(name.data(), "")));
}
