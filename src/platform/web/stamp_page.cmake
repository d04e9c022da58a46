# Puts the page together: the program (tidepool.js, tidepool.wasm) and the page's files,
# every one of them marked with the build's version: a digest of the program and of every
# page file. Each reference between the files carries it ("page.js?v=..."), the service
# worker keeps the build's files under it, and version.json tells an open page which
# build the server has now, and the size and SHA-256 digest of each of its files, which
# the worker checks before it keeps one. The page is made in a fresh folder beside SITE,
# which then takes SITE's place whole (SITE holds the page alone).
# A page file is named by its path in PAGE_DIR (where it keeps its folder, as the
# catalogues in messages/ do), or by its whole path where the build makes it (it goes to
# the page's own folder then).
#   cmake -DSITE=dir -DPAGE_DIR=dir -DPROGRAM_DIR=dir -DPAGE_FILES="a;m/b;/made/c" -P stamp_page.cmake
set(names "")
foreach(file ${PAGE_FILES})
    if(IS_ABSOLUTE ${file})
        cmake_path(GET file FILENAME name)
    else()
        set(name ${file})
    endif()
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${PAGE_DIR})
    list(APPEND names ${name})
    set(source_of_${name} ${file})
endforeach()
set(PAGE_FILES ${names})
set(made ${SITE}.new)
file(REMOVE_RECURSE ${made})
file(MAKE_DIRECTORY ${made})
foreach(file tidepool.js tidepool.wasm)
    file(COPY_FILE ${PROGRAM_DIR}/${file} ${made}/${file})
endforeach()

set(digests "")
foreach(file ${made}/tidepool.js ${made}/tidepool.wasm)
    file(SHA256 ${file} digest)
    string(APPEND digests ${digest})
endforeach()
foreach(file ${PAGE_FILES})
    file(SHA256 ${source_of_${file}} digest)
    string(APPEND digests ${file} ${digest})
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 12 version)

# What the service worker keeps: the page's address itself and every file of the build,
# by the address the page asks for it.
set(kept "'./'")
foreach(file ${PAGE_FILES} tidepool.js tidepool.wasm)
    if(file STREQUAL "index.html" OR file STREQUAL "sw.js")
        continue() # the page is kept as './'; the worker is the browser's to keep
    elseif(file MATCHES "\\.(js|css|wasm)$")
        string(APPEND kept ", '${file}?v=${version}'")
    else()
        string(APPEND kept ", '${file}'")
    endif()
endforeach()

foreach(file ${PAGE_FILES})
    if(file MATCHES "\\.(html|js|css)$")
        file(READ ${source_of_${file}} text)
        # Modules import each other by the versioned address too.
        string(REGEX REPLACE "(from '\\./[a-z/-]+\\.js)'" "\\1?v=@VERSION@'" text "${text}")
        string(REPLACE "@VERSION@" ${version} text "${text}")
        string(REPLACE "'@KEPT_FILES@'" "${kept}" text "${text}")
        file(WRITE ${made}/${file} "${text}")
    else()
        file(COPY_FILE ${source_of_${file}} ${made}/${file})
    endif()
endforeach()

# Each file as it is served, by its name.
set(listed "")
foreach(file ${PAGE_FILES} tidepool.js tidepool.wasm)
    file(SIZE ${made}/${file} size)
    file(SHA256 ${made}/${file} digest)
    if(NOT listed STREQUAL "")
        string(APPEND listed ",\n")
    endif()
    string(APPEND listed "    \"${file}\": { \"size\": ${size}, \"sha256\": \"${digest}\" }")
endforeach()
file(WRITE ${made}/version.json "{\n  \"version\": \"${version}\",\n  \"files\": {\n${listed}\n  }\n}\n")

# The new page in place of the old, whole: a request finds the one or the other (between
# the two renames, for an instant, nothing).
file(REMOVE_RECURSE ${SITE}.old)
if(EXISTS ${SITE})
    file(RENAME ${SITE} ${SITE}.old)
endif()
file(RENAME ${made} ${SITE})
file(REMOVE_RECURSE ${SITE}.old)
