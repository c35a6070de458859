# FATTORIALE_TINFO_SONAME: the soname of the terminal database's library
# found as FATTORIALE_TINFO_LIBRARY (libtinfo.so.6 on Debian 12), which the
# program loads by that name, as the dynamic loader would have.
if(NOT CMAKE_OBJDUMP)
  find_program(CMAKE_OBJDUMP objdump REQUIRED)
endif()
execute_process(COMMAND "${CMAKE_OBJDUMP}" -p "${FATTORIALE_TINFO_LIBRARY}"
                OUTPUT_VARIABLE FATTORIALE_TINFO_HEADERS RESULT_VARIABLE FATTORIALE_TINFO_STATUS
                ERROR_QUIET)
if(NOT FATTORIALE_TINFO_STATUS EQUAL 0
   OR NOT FATTORIALE_TINFO_HEADERS MATCHES "SONAME[ \t]+([^ \t\r\n]+)")
  message(FATAL_ERROR "${FATTORIALE_TINFO_LIBRARY} has no soname that objdump can read: "
                      "the program would not know which library to load")
endif()
set(FATTORIALE_TINFO_SONAME "${CMAKE_MATCH_1}")
message(STATUS "The terminal database's library, loaded when needed: ${FATTORIALE_TINFO_SONAME}")

# The symbols that src/platform/terminal_database.cpp takes from it, by name:
# the package's dependency on the library's own package follows from them.
set(FATTORIALE_TINFO_SYMBOLS setupterm set_curterm del_curterm tigetflag tigetstr tparm ttytype)
