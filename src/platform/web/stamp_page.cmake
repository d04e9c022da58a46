# Puts the page's files into the site next to the program (tidepool.js, tidepool.wasm),
# every one of them marked with the build's version: a digest of the program and of every
# page file. Each reference between the files carries it ("page.js?v=..."), the service
# worker keeps the build's files under it, and version.json tells an open page which
# build the server has now.
#   cmake -DSITE=dir -DPAGE_DIR=dir -DPAGE_FILES="a;b" [-DMADE_DIR=dir -DMADE_FILES="c"]
#         -P stamp_page.cmake
# MADE_FILES are pages the build made (the teacher's guide), in MADE_DIR.
set(sources "")
foreach(file ${PAGE_FILES})
    list(APPEND sources ${PAGE_DIR}/${file})
endforeach()
foreach(file ${MADE_FILES})
    list(APPEND sources ${MADE_DIR}/${file})
endforeach()
set(files ${PAGE_FILES} ${MADE_FILES})

set(digests "")
foreach(file ${SITE}/tidepool.js ${SITE}/tidepool.wasm)
    file(SHA256 ${file} digest)
    string(APPEND digests ${digest})
endforeach()
foreach(file source IN ZIP_LISTS files sources)
    file(SHA256 ${source} digest)
    string(APPEND digests ${file} ${digest})
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 12 version)

# What the service worker keeps: the page's address itself and every file of the build,
# by the address the page asks for it.
set(kept "'./'")
foreach(file ${files} tidepool.js tidepool.wasm)
    if(file STREQUAL "index.html" OR file STREQUAL "sw.js")
        continue() # the page is kept as './'; the worker is the browser's to keep
    elseif(file MATCHES "\\.(js|css|wasm)$")
        string(APPEND kept ", '${file}?v=${version}'")
    else()
        string(APPEND kept ", '${file}'")
    endif()
endforeach()

foreach(file source IN ZIP_LISTS files sources)
    if(file MATCHES "\\.(html|js|css)$")
        file(READ ${source} text)
        # Modules import each other by the versioned address too.
        string(REGEX REPLACE "(from '\\./[a-z/-]+\\.js)'" "\\1?v=@VERSION@'" text "${text}")
        string(REPLACE "@VERSION@" ${version} text "${text}")
        string(REPLACE "'@KEPT_FILES@'" "${kept}" text "${text}")
        file(WRITE ${SITE}/${file}.new "${text}")
        file(COPY_FILE ${SITE}/${file}.new ${SITE}/${file} ONLY_IF_DIFFERENT)
        file(REMOVE ${SITE}/${file}.new)
    else()
        file(COPY_FILE ${source} ${SITE}/${file} ONLY_IF_DIFFERENT)
    endif()
endforeach()
file(WRITE ${SITE}/version.json "{ \"version\": \"${version}\" }\n")
