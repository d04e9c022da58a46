# The Windows build (cmake/mingw-w64-x86_64.cmake): every program one file, linked
# statically with the C++ runtime and the libraries, Windows' wide calls throughout.
target_compile_definitions(tidepool_common INTERFACE UNICODE _UNICODE WIN32_LEAN_AND_MEAN
                           NOMINMAX _POSIX_THREAD_SAFE_FUNCTIONS)
target_link_options(tidepool_warnings INTERFACE -static -static-libgcc -static-libstdc++)

# A program's resources (src/platform/windows/resources/): the icon that make_icons draws,
# its version and the manifest. A program of the window's subsystem, which opens no console
# of its own and writes to the console it was started from (windows/process.cpp).
function(tidepool_windows_program target description)
    set(resources ${PROJECT_SOURCE_DIR}/src/platform/windows/resources)
    set(TIDEPOOL_PROGRAM ${target})
    set(TIDEPOOL_DESCRIPTION "${description}")
    set(TIDEPOOL_ICON ${PROJECT_BINARY_DIR}/dist/icons/tidepool.ico)
    set(TIDEPOOL_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/program.manifest)
    set(version_4 ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0)
    set(TIDEPOOL_VERSION_4 ${version_4})
    string(REPLACE "." "," TIDEPOOL_VERSION_COMMAS ${version_4})
    configure_file(${resources}/program.manifest ${TIDEPOOL_MANIFEST} @ONLY)
    configure_file(${resources}/program.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}.rc PROPERTIES
                                OBJECT_DEPENDS "${TIDEPOOL_ICON};${TIDEPOOL_MANIFEST}")
    add_dependencies(${target} tidepool_icon)
    set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
endfunction()
