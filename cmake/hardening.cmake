# Hardening for every target we build, as Debian builds its own packages:
# stack protector, position-independent executables, relocations made
# read-only and bound at start, and the checked forms of the C library's
# memory and string functions.

include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong)
add_link_options(-Wl,-z,relro,-z,now)

# _FORTIFY_SOURCE works only with optimisation (glibc warns without it, and
# warnings are errors here). The sanitizers check the same calls themselves
# and do not mix with the checked forms. The -U first: some compilers define
# it already, and a second definition would be a warning.
if(NOT FATTORIALE_SANITIZE AND NOT FATTORIALE_FUZZ)
  set(FATTORIALE_OPTIMISED "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  add_compile_options("$<${FATTORIALE_OPTIMISED}:-U_FORTIFY_SOURCE>"
                      "$<${FATTORIALE_OPTIMISED}:-D_FORTIFY_SOURCE=2>")
endif()
