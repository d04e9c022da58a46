# giflib for the web build: the encoder half of Debian's own giflib source (the version the
# native build links, fetched by scripts/install-deps.sh web), compiled to WebAssembly as
# GIF::GIF, the target the native build gets from find_package(GIF).
set(TIDEPOOL_GIFLIB_SOURCE "${PROJECT_SOURCE_DIR}/build-deps/giflib"
    CACHE PATH "Debian's giflib source for the web build (scripts/install-deps.sh web)")
if(NOT EXISTS "${TIDEPOOL_GIFLIB_SOURCE}/egif_lib.c")
    message(FATAL_ERROR "no giflib source in ${TIDEPOOL_GIFLIB_SOURCE}: "
                        "run scripts/install-deps.sh web")
endif()
enable_language(C)
add_library(tidepool_giflib STATIC
            ${TIDEPOOL_GIFLIB_SOURCE}/egif_lib.c ${TIDEPOOL_GIFLIB_SOURCE}/gif_err.c
            ${TIDEPOOL_GIFLIB_SOURCE}/gif_hash.c ${TIDEPOOL_GIFLIB_SOURCE}/gifalloc.c
            ${TIDEPOOL_GIFLIB_SOURCE}/openbsd-reallocarray.c)
# Its headers are seen as the system's, as on the native build: their warnings are not ours.
target_include_directories(tidepool_giflib SYSTEM PUBLIC ${TIDEPOOL_GIFLIB_SOURCE})
add_library(GIF::GIF ALIAS tidepool_giflib)
