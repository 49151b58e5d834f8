# Run at the end of an install straight onto this machine (no DESTDIR): the
# shared file type and desktop entry caches under the prefix are brought up
# to date, so that a file manager knows page files at once, as a package's
# triggers do for /usr. A staged install (DESTDIR, the package) leaves them
# to the machine it ends up on. Expects QUARMEL_DATADIR.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
if(IS_ABSOLUTE "${QUARMEL_DATADIR}")
  set(datadir "${QUARMEL_DATADIR}")
else()
  set(datadir "${CMAKE_INSTALL_PREFIX}/${QUARMEL_DATADIR}")
endif()
find_program(update_mime update-mime-database)
find_program(update_desktop update-desktop-database)
if(update_mime)
  message(STATUS "Updating: ${datadir}/mime")
  execute_process(COMMAND "${update_mime}" "${datadir}/mime")
endif()
if(update_desktop)
  message(STATUS "Updating: ${datadir}/applications")
  execute_process(COMMAND "${update_desktop}" -q "${datadir}/applications")
endif()
