# The browser build's libraries, in the place of the native finds: SDL2, Bullet, SQLite and
# FFmpeg built with emscripten into QUENZO_WEB_LIBS (tools/web/build-libs.sh); the
# header-only libraries from the system's include folder, each through a folder of its own so no
# native system header is ever seen; stand-ins for what the browser provides itself (GL through
# WebGL2, HTTP through fetch, so no epoxy, libcurl or OpenSSL).
if(NOT QUENZO_WEB_LIBS)
  message(FATAL_ERROR "QUENZO_WEB_LIBS: the folder of the libraries built for the browser")
endif()
# Everything runs with threads (the font bake, the video decoder, worker tasks), and C++
# exceptions are caught where the game guards a component.
add_compile_options(-pthread -fexceptions)
add_link_options(-pthread -fexceptions)

set(ENV{PKG_CONFIG_LIBDIR} ${QUENZO_WEB_LIBS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
find_package(PkgConfig REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SQLITE REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale)
# The finds name the libraries as -lNAME without their folder (nothing is found under the sysroot).
link_directories(${QUENZO_WEB_LIBS}/lib)
# emcc reads -lSDL2 as asking for its own downloaded port; the file itself.
set_target_properties(PkgConfig::SDL2 PROPERTIES INTERFACE_LINK_LIBRARIES
                      "${QUENZO_WEB_LIBS}/lib/libSDL2.a;-pthread")

set(headers ${CMAKE_BINARY_DIR}/web-headers)
foreach(folder nlohmann spdlog fmt CLI stb tweeny)
  if(NOT EXISTS ${headers}/${folder})
    file(MAKE_DIRECTORY ${headers})
    file(CREATE_LINK /usr/include/${folder} ${headers}/${folder} SYMBOLIC)
  endif()
endforeach()
add_library(quenzo_web_headers INTERFACE)
# Our own <coroutine>, <charconv> additions and GL header come before the C++ library's.
target_include_directories(quenzo_web_headers SYSTEM BEFORE INTERFACE ${CMAKE_SOURCE_DIR}/cmake/web/include)
target_include_directories(quenzo_web_headers SYSTEM INTERFACE ${headers} ${headers}/stb)
# The engine's find of Tweeny takes this folder (its headers include each other by bare name).
set(TWEENY_INCLUDE_DIR ${headers}/tweeny)
target_compile_definitions(quenzo_web_headers INTERFACE FMT_HEADER_ONLY SPDLOG_FMT_EXTERNAL)

function(quenzo_web_target name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_link_libraries(${name} INTERFACE quenzo_web_headers)
endfunction()
foreach(target nlohmann_json::nlohmann_json spdlog::spdlog CLI11::CLI11 Threads::Threads
               PkgConfig::EPOXY PkgConfig::CURL OpenSSL::SSL OpenSSL::Crypto)
  quenzo_web_target(${target})
endforeach()
# stb's implementations, compiled once with the very headers the game uses.
add_library(quenzo_web_stb STATIC ${CMAKE_SOURCE_DIR}/cmake/web/StbImplementation.cpp)
target_link_libraries(quenzo_web_stb PRIVATE quenzo_web_headers)
quenzo_web_target(PkgConfig::STB)
target_link_libraries(PkgConfig::STB INTERFACE quenzo_web_stb)


# Sources that only the native build has: the browser does HTTP and TLS itself, has a
# platform of its own (engine/system/web/) in the desktop's place, and links the video decoder in
# rather than opening it as a module.
set(QUENZO_NATIVE_ONLY_SOURCES
    "/engine/net/(HttpClientCurl|CaStoreOpenSsl)\\.cpp$|/engine/system/posix/|/engine/video/(VideoDecoderModule|ffmpeg/DecoderModuleEntry)\\.cpp$")
