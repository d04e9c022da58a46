# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 compilers (the -posix ones,
# whose C++ library has std::thread). The libraries the programs link come from
# TIDEPOOL_MINGW_PREFIX, which scripts/mingw-libraries.sh builds; tests run under wine.
#
#     cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#           -DTIDEPOOL_MINGW_PREFIX="$(bash scripts/mingw-libraries.sh)"
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(mingw_host x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${mingw_host}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_host}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_host}-windres)
set(CMAKE_AR ${mingw_host}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${mingw_host}-ranlib CACHE FILEPATH "")

set(TIDEPOOL_MINGW_PREFIX "" CACHE PATH "The libraries built for MinGW (scripts/mingw-libraries.sh)")
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_host} ${TIDEPOOL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static libraries only: each program is one file.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

find_program(TIDEPOOL_WINE wine)
if(TIDEPOOL_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${TIDEPOOL_WINE})
endif()
