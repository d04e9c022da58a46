/*
 * Looks glyphs up by position, so the table must hold codes 32 to 126 in order, without gaps.
 */
#include "platform/pc/font.h"

#include <utility>

namespace tidepool {
namespace font_data {
extern const std::pair<int, Glyph> printable_glyphs[95];
}

const Glyph& glyphFor(unsigned char character) {
    static const Glyph blank{};
    if (character < 32 || character > 126) {
        return blank;
    }
    return font_data::printable_glyphs[character - 32].second;
}

} // namespace tidepool
