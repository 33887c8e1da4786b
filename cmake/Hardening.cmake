# Hardening of release builds (Release, RelWithDebInfo, MinSizeRel): checked
# buffer functions (_FORTIFY_SOURCE, which needs optimisation), stack
# protector, position-independent executables and a read-only relocation
# table bound at start (-z relro -z now). Off for the sanitizer and fuzzing
# builds, which bring their own instrumentation.
option(QLC_HARDENING "Harden release builds" ON)

set(_qlc_release_types Release RelWithDebInfo MinSizeRel)
if(QLC_HARDENING AND CMAKE_BUILD_TYPE IN_LIST _qlc_release_types
   AND NOT QLC_SANITIZE AND NOT QLC_TSAN AND NOT QLC_FUZZ)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES C CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
  message(STATUS "qlcsaver: hardened ${CMAKE_BUILD_TYPE} build")
endif()
