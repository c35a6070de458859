# Run by cpack on its staging tree just before it makes the package
# (CPACK_PRE_BUILD_SCRIPTS): every directory becomes 755. CMake makes them
# with the umask of the build, so a package built under umask 077 would hold
# directories no user can enter, and differ from one built under 022. The
# files have the permissions of their install rules already.
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
set(directories "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${entry}" AND NOT IS_SYMLINK "${entry}")
    list(APPEND directories "${entry}")
  endif()
endforeach()
file(CHMOD ${directories} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                                GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
