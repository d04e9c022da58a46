// Linked only into the browser tests' second build of the page: one more call into the
// page than the page's own program makes, so that the two builds' programs import
// different functions, as two versions of the program do.
#include <emscripten.h>

// clang-format off
EM_JS(void, tidepool_next_build, (), {
    window.tidepoolNextBuild = true;
});
// clang-format on

namespace {

[[maybe_unused]] const bool marked = (tidepool_next_build(), true);

} // namespace
