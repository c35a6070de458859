# Read by cpack before it makes the package (CPACK_PROJECT_CONFIG_FILE). CPack
# gives every member of the .deb and of its archives the time in
# SOURCE_DATE_EPOCH, where that is set: Debian's reproducible builds set it;
# otherwise it is set here to the time of the commit checked out, or, outside
# a git clone, to the date of the last entry of the changelog. The same
# source then makes the same package, byte for byte, whenever it is built.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C "${CPACK_FATTORIALE_SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
    file(STRINGS "${CPACK_FATTORIALE_SOURCE_DIR}/packaging/changelog" trailer
         REGEX "^ -- .*>  " LIMIT_COUNT 1)
    string(REGEX REPLACE "^ -- .*>  " "" date "${trailer}")
    execute_process(COMMAND date -d "${date}" +%s OUTPUT_VARIABLE epoch
                    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
  endif()
  if(status EQUAL 0 AND epoch MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  else()
    message(WARNING "No commit time and no changelog date: the package takes the time of the build")
  endif()
endif()
