# Bullet, compiled here from its own sources (Debian's source package of the
# libbullet-dev the machine has, fetched by scripts/bullet-source.sh) when
# SG_BULLET_SOURCE names them; otherwise the system's shared library.
#
# Why: on Linux, Bullet's headers turn SSE on only for Windows and macOS, so
# Debian's library runs its vectors, its convex tests and its solver's rows a
# float at a time. Built here with SSE on x86-64 (its headers' own SIMD paths,
# the ones Windows and macOS builds use), a frame of the board costs 12 to 16 %
# less. Bullet's sources are one file per library, so this is three
# compiles.
set(SG_BULLET_SOURCE "" CACHE PATH "Bullet's source folder (with src/) to build it from; empty: the system's library")

if(SG_BULLET_SOURCE)
  set(bt ${SG_BULLET_SOURCE}/src)
  foreach(f btLinearMathAll.cpp btBulletCollisionAll.cpp btBulletDynamicsAll.cpp)
    if(NOT EXISTS ${bt}/${f})
      message(FATAL_ERROR "SG_BULLET_SOURCE=${SG_BULLET_SOURCE} has no src/${f} (scripts/bullet-source.sh fetches the sources)")
    endif()
  endforeach()
  add_library(sg_bullet STATIC ${bt}/btLinearMathAll.cpp ${bt}/btBulletCollisionAll.cpp ${bt}/btBulletDynamicsAll.cpp)
  target_include_directories(sg_bullet SYSTEM PUBLIC ${bt})
  # As Debian builds it: single precision, without the soft-body world.
  target_compile_definitions(sg_bullet PRIVATE SKIP_SOFT_BODY_MULTI_BODY_DYNAMICS_WORLD)
  # Optimised whatever the build type (the tests' builds are -O1 or debug),
  # without warnings that are not ours, and never instrumented: the sanitizers
  # and the fuzzer look at the game.
  target_compile_options(sg_bullet PRIVATE -O2 -w -fno-sanitize=all)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    # What Bullet's headers set for SSE on macOS: SSE vectors (the same layout
    # of four floats) in its API. Everything that includes its headers must see
    # the same, and the headers take __m128 from the compiler's SSE header
    # without including it on Linux.
    target_compile_definitions(sg_bullet PUBLIC BT_USE_SSE BT_USE_SIMD_VECTOR3 BT_USE_SSE_IN_API)
    target_compile_options(sg_bullet PUBLIC "SHELL:-include emmintrin.h")
  endif()
  set(SG_BULLET sg_bullet)
else()
  pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
  set(SG_BULLET PkgConfig::BULLET)
endif()
