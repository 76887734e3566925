# The browser build (Emscripten): the libraries that the desktop takes from the
# system come from the web build's own folder instead (scripts/web-build.sh
# builds Bullet, zlib and libpng there from Debian's sources and links the
# header-only libraries into its include folder).
set(SG_WEB_DEPS "" CACHE PATH "The web build's libraries (lib/, include/), made by scripts/web-build.sh")
if(NOT SG_WEB_DEPS OR NOT EXISTS ${SG_WEB_DEPS}/lib/libBulletDynamics.a)
  message(FATAL_ERROR "SG_WEB_DEPS must name the folder scripts/web-build.sh fills (lib/, include/)")
endif()

function(sg_web_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${SG_WEB_DEPS}/include)
  set(libs "")
  foreach(lib IN LISTS ARGN)
    list(APPEND libs ${SG_WEB_DEPS}/lib/lib${lib}.a)
  endforeach()
  if(libs)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}")
  endif()
endfunction()

# The names the engine's folders link with on the desktop.
sg_web_library(nlohmann_json::nlohmann_json)
sg_web_library(PkgConfig::BULLET BulletDynamics BulletCollision LinearMath)
sg_web_library(PkgConfig::PNG png z)
sg_web_library(PkgConfig::STB stb)
sg_web_library(benchmark::benchmark benchmark)
set(bullet_includes ${SG_WEB_DEPS}/include)
set(nlohmann_json_DIR ${CMAKE_CURRENT_LIST_DIR}/web CACHE PATH "" FORCE)

# The game reports bad input by exceptions: WebAssembly's own, which cost
# nothing until one is thrown (Emscripten's JavaScript ones slow every call).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# What the toolchain's C++ library lacks (floating-point charconv), before every C++ file.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_SOURCE_DIR}/platform/core/web/charconv_floats.h>")
