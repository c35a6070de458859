# The Debian package: `cpack -G DEB` in a Release build directory makes
# fattoriale_<version>_<arch>.deb with the program, its manual page, the
# copyright file, the changelog and a lintian override. `cmake --install`
# installs the same files but the override.

# Where an install path lands at install time: under the prefix unless absolute.
function(fattoriale_installed_path variable relative)
  if(IS_ABSOLUTE "${relative}")
    set(${variable} "${relative}" PARENT_SCOPE)
  else()
    set(${variable} "\${CMAKE_INSTALL_PREFIX}/${relative}" PARENT_SCOPE)
  endif()
endfunction()

# Debian keeps manual pages gzip-compressed. The page is installed plain by the
# rule before this file is included; compress it in place, with no name or time
# stamp in the header so that the same source makes the same package.
fattoriale_installed_path(FATTORIALE_MAN_PAGE "${CMAKE_INSTALL_MANDIR}/man1/fattoriale.1")
install(CODE "
  set(page \"\$ENV{DESTDIR}${FATTORIALE_MAN_PAGE}\")
  if(EXISTS \"\${page}\")
    file(REMOVE \"\${page}.gz\")
    execute_process(COMMAND gzip -9 -n \"\${page}\" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR \"gzip failed on \${page}\")
    endif()
    list(REMOVE_ITEM CMAKE_INSTALL_MANIFEST_FILES \"\${page}\")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${page}.gz\")
  endif()
")

# The copyright file in the machine-readable format, plain as Debian wants it,
# and the changelog in Debian's format: a package that is its own upstream
# keeps it as changelog.gz, compressed like the manual page.
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
fattoriale_installed_path(FATTORIALE_DOC_DIR "${CMAKE_INSTALL_DOCDIR}")
install(CODE "
  set(changelog \"\$ENV{DESTDIR}${FATTORIALE_DOC_DIR}/changelog.gz\")
  message(STATUS \"Installing: \${changelog}\")
  execute_process(COMMAND gzip -9 -n -c \"${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog\"
                  OUTPUT_FILE \"\${changelog}\" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR \"gzip failed on the changelog\")
  endif()
  file(CHMOD \"\${changelog}\" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${changelog}\")
")

# A stripped install (CPack's, or `cmake --install --strip`) strips the
# program after the rule before this file; also drop the sections that
# Debian's packages leave out: the compiler's .comment and the .note.
fattoriale_installed_path(FATTORIALE_PROGRAM "${CMAKE_INSTALL_BINDIR}/fattoriale")
if(CMAKE_STRIP)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                              \"\$ENV{DESTDIR}${FATTORIALE_PROGRAM}\" RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR \"strip failed on the program\")
      endif()
    endif()
  ")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fattoriale)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "fattoriale maintainers <maintainers@fattoriale.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "exact factorials up to 13500! on an 80x25 text screen")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# The lintian override goes into the package alone: CPack runs this script in
# its own staging install (DESTDIR set), which `cmake --install` never does.
set(FATTORIALE_LINTIAN_SCRIPT "${CMAKE_CURRENT_BINARY_DIR}/install_lintian_override.cmake")
file(WRITE "${FATTORIALE_LINTIAN_SCRIPT}" "
  file(INSTALL \"${CMAKE_CURRENT_SOURCE_DIR}/packaging/lintian-overrides\"
       DESTINATION \"${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides\"
       RENAME fattoriale
       PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
")
set(CPACK_INSTALL_SCRIPTS "${FATTORIALE_LINTIAN_SCRIPT}")

# The same package whenever it is built, whatever the umask.
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_SOURCE_DIR}/cmake/package_directories.cmake")
set(CPACK_FATTORIALE_SOURCE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_SOURCE_DIR}/cmake/package_time.cmake")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The long description under the summary; CPack indents its lines for the control file.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "fattoriale asks for a number N and computes N! exactly for N up to 13500
(49899 digits). It lists every digit on an 80-column, 25-row text screen,
as one stream or in pages, then reports the digit count, the number of
trailing zeros and the elapsed time. The dialogue is in Italian. Given N
on its command line it writes N! alone, as plain digits, for scripts.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The package of a library that the program loads itself, by its soname:
# dpkg-shlibdeps reads only the libraries a program is linked with. The
# version is the one dpkg-shlibdeps would have given: the newest of those that
# the package's symbols file gives the symbols the program takes from it.
function(fattoriale_loaded_library_dependency variable soname)
  execute_process(COMMAND dpkg-query -S "*/${CMAKE_LIBRARY_ARCHITECTURE}/${soname}"
                  OUTPUT_VARIABLE owners RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0 OR NOT owners MATCHES "^([a-z0-9][a-z0-9+.-]*)(:[a-z0-9-]+)?: ")
    message(FATAL_ERROR "no installed package holds ${soname}: the package could not depend on it")
  endif()
  set(package "${CMAKE_MATCH_1}")
  execute_process(COMMAND dpkg-query --control-path "${package}" symbols
                  OUTPUT_VARIABLE symbols_file OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(newest "")
  if(symbols_file AND EXISTS "${symbols_file}")
    file(STRINGS "${symbols_file}" entries REGEX "^ [^ ]+@[^ ]+ [^ ]+")
    foreach(entry ${entries})
      if(entry MATCHES "^ ([^ @]+)@[^ ]+ ([^ ]+)" AND CMAKE_MATCH_1 IN_LIST ARGN)
        set(version "${CMAKE_MATCH_2}")
        execute_process(COMMAND dpkg --compare-versions "${version}" gt "${newest}"
                        RESULT_VARIABLE older)
        if(older EQUAL 0)
          set(newest "${version}")
        endif()
      endif()
    endforeach()
  endif()
  if(newest)
    set(${variable} "${package} (>= ${newest})" PARENT_SCOPE)
  else()
    set(${variable} "${package}" PARENT_SCOPE)
  endif()
endfunction()

# The library dependencies come from the binary itself when dpkg-shlibdeps is
# there to read them, and the terminal database's library, which the program
# loads itself, from its package; otherwise name the shared libraries every
# build uses: the C library and the terminal database's (the C++ runtime is
# linked in). A cross build's libraries are no packages of this machine's dpkg.
find_program(FATTORIALE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(FATTORIALE_DPKG_SHLIBDEPS AND NOT CMAKE_CROSSCOMPILING)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  fattoriale_loaded_library_dependency(CPACK_DEBIAN_PACKAGE_DEPENDS "${FATTORIALE_TINFO_SONAME}"
                                       ${FATTORIALE_TINFO_SYMBOLS})
  message(STATUS "The package depends on the loaded library's: ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libtinfo6")
endif()

include(CPack)
