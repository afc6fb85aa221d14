# The browser build's executable: quenzo.js and quenzo.wasm, with the shipped files and the UI's
# font packed into quenzo.data (loaded by the page before main runs). Our own page
# (tools/web/site/) starts it; ./dev web writes the site.
add_executable(quenzo ${CMAKE_SOURCE_DIR}/app/web/main.cpp)
target_link_libraries(quenzo PRIVATE quenzo_app)
set_target_properties(quenzo PROPERTIES SUFFIX ".js")
# The UI's default font, found among this machine's fonts; the page finds it in the browser's
# font folder.
find_file(QUENZO_WEB_FONT DejaVuSans.ttf PATHS /usr/share/fonts /usr/local/share/fonts
          PATH_SUFFIXES truetype/dejavu dejavu NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT QUENZO_WEB_FONT)
  message(FATAL_ERROR "DejaVuSans.ttf was not found: ./dev deps installs fonts-dejavu-core")
endif()
target_link_options(quenzo PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  # Started with the page, so a thread the game starts runs at once: the font bake, the video
  # decoder, worker tasks and the remote configuration's checker.
  -sPTHREAD_POOL_SIZE=6
  -sENVIRONMENT=web,worker -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=[FS,addRunDependency,removeRunDependency]"
  # SDL's browser audio calls these from its own JS: the context resumes at the first touch, key
  # or click (browsers keep sound off until a gesture), and its callbacks go through dynCall. (A
  # file, as the names begin with a dollar sign.)
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web/sdl-library-functions.json
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${QUENZO_WEB_FONT}@/usr/share/fonts/DejaVuSans.ttf")
set_property(TARGET quenzo APPEND PROPERTY LINK_DEPENDS ${QUENZO_WEB_FONT})
