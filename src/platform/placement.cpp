/*
 * Works out the picture's rectangle in whole numbers. placePicture finds the largest whole factor
 * that fits, then takes either that exact multiple or the 4 : 3 size from fitted, and centres the
 * result last. scaleModeNamed compares against scaleModeName, so both directions share one
 * spelling.
 */
#include "platform/placement.h"

#include <algorithm>

namespace tidepool {

namespace {

constexpr int picture_width_px = Screen::width_px;
constexpr int picture_height_px = Screen::height_px;

/// As large as fits at 4 : 3, centred; at least one pixel a side in a non-empty area.
Placement fitted(int area_width, int area_height) {
    Placement place;
    // Wider than 4 : 3 when area_width / area_height > 4 / 3; products avoid the rounding.
    const long long across = static_cast<long long>(area_width) * picture_height_px;
    const long long down = static_cast<long long>(area_height) * picture_width_px;
    // For 1280 x 800, across is 614 400 and down is 512 000: the height limits, and the width
    // becomes 512 000 / 480 = 1066.
    if (across <= down) {
        place.width = area_width;
        place.height = static_cast<int>(across / picture_width_px);
    } else {
        place.height = area_height;
        place.width = static_cast<int>(down / picture_height_px);
    }
    // A 1 x 1 area would otherwise get a height of 480 / 640 = 0.
    place.width = std::max(place.width, 1);
    place.height = std::max(place.height, 1);
    return place;
}

} // namespace

Placement placePicture(int area_width, int area_height, ScaleMode mode) {
    if (area_width <= 0 || area_height <= 0) {
        Placement empty;
        empty.width = 0;
        empty.height = 0;
        empty.shrinks = true;
        return empty;
    }
    // 1920 x 1080 gives min(3, 2) = 2; 0 means that at least one side is shorter than the
    // picture's.
    const int whole = std::min(area_width / picture_width_px, area_height / picture_height_px);
    Placement place;
    if (whole < 1) {
        place = fitted(area_width, area_height);
        place.shrinks = true;
    } else if (mode == ScaleMode::crisp) {
        place.width = picture_width_px * whole;
        place.height = picture_height_px * whole;
        place.factor = whole;
    } else {
        place = fitted(area_width, area_height);
        place.factor = whole;
    }
    place.x = (area_width - place.width) / 2;
    place.y = (area_height - place.height) / 2;
    return place;
}

std::string_view scaleModeName(ScaleMode mode) {
    return mode == ScaleMode::crisp ? "crisp" : "sharp";
}

std::optional<ScaleMode> scaleModeNamed(std::string_view name) {
    for (const ScaleMode mode : {ScaleMode::sharp, ScaleMode::crisp}) {
        if (name == scaleModeName(mode)) {
            return mode;
        }
    }
    return std::nullopt;
}

} // namespace tidepool
