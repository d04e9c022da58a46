# Converts the printable ASCII glyphs of a Unifont .hex file into a C++ table.
# Usage: cmake -DHEX=unifont.hex -DOUT=font_glyphs.cpp -P make_font.cmake
file(STRINGS "${HEX}" lines REGEX "^00[2-7][0-9A-F]:[0-9A-F]+$")
set(body "")
set(found 0)
foreach(line IN LISTS lines)
    string(SUBSTRING "${line}" 0 4 code)
    string(SUBSTRING "${line}" 5 -1 bits)
    math(EXPR value "0x${code}")
    string(LENGTH "${bits}" bits_length)
    if(value LESS 32 OR value GREATER 126 OR NOT bits_length EQUAL 32)
        continue()
    endif()
    string(REGEX REPLACE "([0-9A-F][0-9A-F])" "0x\\1," bytes "${bits}")
    string(APPEND body "    {${value}, {{${bytes}}}},\n")
    math(EXPR found "${found} + 1")
endforeach()
if(NOT found EQUAL 95)
    message(FATAL_ERROR "${HEX} holds ${found} of the 95 printable ASCII glyphs")
endif()
file(WRITE "${OUT}.tmp" "// Generated from GNU Unifont (GPL-2+ with the GNU font embedding exception).
#include \"platform/pc/font.h\"

#include <utility>

namespace tidepool::font_data {
extern const std::pair<int, Glyph> printable_glyphs[95];
const std::pair<int, Glyph> printable_glyphs[95] = {
${body}};
} // namespace tidepool::font_data
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
