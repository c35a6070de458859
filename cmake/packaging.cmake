# The Debian package: `cpack -G DEB` in a Release build directory makes
# fattoriale_<version>_<arch>.deb with the program and its manual page.

# Debian keeps manual pages gzip-compressed. The page is installed plain by the
# rule before this file is included; compress it in place, with no name or time
# stamp in the header so that the same source makes the same package.
if(IS_ABSOLUTE "${CMAKE_INSTALL_MANDIR}")
  set(FATTORIALE_MAN_PAGE "${CMAKE_INSTALL_MANDIR}/man1/fattoriale.1")
else()
  set(FATTORIALE_MAN_PAGE "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1/fattoriale.1")
endif()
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

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fattoriale)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "fattoriale maintainers <maintainers@fattoriale.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "exact factorials up to 13500! on an 80x25 text screen")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The long description under the summary; CPack indents its lines for the control file.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "fattoriale asks for a number N and computes N! exactly for N up to 13500
(49899 digits). It lists every digit on an 80-column, 25-row text screen,
as one stream or in pages, then reports the digit count, the number of
trailing zeros and the elapsed time. The dialogue is in Italian.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The library dependencies come from the binary itself when dpkg-shlibdeps is
# there to read them; otherwise name the C and C++ runtimes that every build
# links.
find_program(FATTORIALE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(FATTORIALE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()

include(CPack)
