# The browser build (configured with emcmake cmake, see scripts/web-build.sh):
# WebAssembly with native wasm exceptions and no threads, SDL2 with WebGL and Web
# Audio, SDL2_mixer for WAV and SQLite, all linked in (no shared libraries in
# a page). The libraries come from DECANT_WEB_PREFIX (CMAKE_FIND_ROOT_PATH);
# header-only libraries come from the build machine's own include folder.
set(DECANT_TESTS OFF CACHE BOOL "" FORCE)
set(DECANT_BENCH OFF CACHE BOOL "" FORCE)

# No threads: a page with threads needs SharedArrayBuffer, which plain static
# hosts and plain http from another machine do not give. The ad and analytics
# stand-ins' callbacks come from the frame loop, the hint search runs in slices.
set(DECANT_WEB_FLAGS -fwasm-exceptions)
# Built for size: a phone downloads the program on its first visit. The link's
# -Oz also runs binaryen's wasm-opt over the program.
foreach(_lang C CXX)
  string(REPLACE "-O3" "-Oz" CMAKE_${_lang}_FLAGS_RELEASE "${CMAKE_${_lang}_FLAGS_RELEASE}")
endforeach()
# Link-time optimisation over the game's own code: calls inlined and code dropped across files.
list(APPEND DECANT_WEB_FLAGS -flto)
# Tail calls: a routine resuming the one it awaits (symmetric transfer).
list(APPEND DECANT_WEB_FLAGS -mtail-call)
# Only those calls are tail calls: the compiler would also make one of a call in return position
# that passes a struct by value, whose copy it puts in the caller's frame and frees with the frame
# before the callee reads it (at -Oz a colour handed on to a helper came out with red and blue
# overwritten).
set(DECANT_WEB_COMPILE_FLAGS -fno-optimize-sibling-calls)
# JavaScript inside EM_ASM names its arguments $0, $1, ...
add_compile_options(${DECANT_WEB_FLAGS} ${DECANT_WEB_COMPILE_FLAGS} -Wno-deprecated-experimental-coroutine -Wno-dollar-in-identifier-extension)
add_link_options(${DECANT_WEB_FLAGS})

find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
# The sources include <SDL2/SDL_mixer.h>, as on the desktop.
cmake_path(GET SDL2_mixer_DIR PARENT_PATH _mixer_lib)
cmake_path(GET _mixer_lib PARENT_PATH _mixer_lib)
cmake_path(GET _mixer_lib PARENT_PATH _mixer_prefix)
include_directories(SYSTEM ${_mixer_prefix}/include)
find_package(SQLite3 REQUIRED)
find_package(Threads REQUIRED)

set(_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${_headers})
foreach(_h nlohmann stb png.h pngconf.h pnglibconf.h)
  if(NOT EXISTS /usr/include/${_h})
    message(FATAL_ERROR "/usr/include/${_h} is missing (scripts/install-deps.sh installs it)")
  endif()
  file(REAL_PATH /usr/include/${_h} _real)
  file(CREATE_LINK ${_real} ${_headers}/${_h} SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${_headers})
# The libpng header only (the browser writes no picture files), and stb.
set(PNG_INCLUDE_DIRS ${_headers})
include_directories(SYSTEM ${_headers})

# The assets the page packs: scripts/web-assets.sh makes them from assets/
# (fonts cut to the glyphs drawn, the later levels left for levels.pack).
set(DECANT_WEB_ASSETS ${PROJECT_SOURCE_DIR}/assets CACHE PATH "The assets folder packed into decant.data")
set(DECANT_WEB_ASSETS_STAMP "" CACHE FILEPATH "A file that changes whenever those assets change")

# tools/make-sounds: the page makes the board's sounds itself (app/BrowserPage.cpp).
set(DECANT_AREAS engine sdk game/data game/model game/solver game/board game/hint game/ui game/services tools/make-sounds app)

# decant_web_page(target): the game's page files beside the built program.
function(decant_web_link target)
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sENVIRONMENT=web
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_decant_state,_decant_loop_stats,_decant_autoplay_hold,_decant_check_argument
    -sEXPORTED_RUNTIME_METHODS=ccall,callMain,UTF8ToString,FS,addRunDependency,removeRunDependency
    -lidbfs.js -sFORCE_FILESYSTEM=1
    -sMIN_WEBGL_VERSION=1
    --preload-file ${DECANT_WEB_ASSETS}@/assets)
  # Packed again whenever scripts/web-assets.sh made different assets.
  if(EXISTS ${DECANT_WEB_ASSETS_STAMP})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${DECANT_WEB_ASSETS_STAMP})
  endif()
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
endfunction()
