# Run at install time: the desktop and thumbnailer entries name the programs
# by the path they are installed at, which only the install knows (the
# prefix given to `cmake --install`, or /usr for the package). Expects
# QUARMEL_DIST_SOURCE, QUARMEL_DIST_OUT, QUARMEL_BINDIR and QUARMEL_MIME_TYPE.
if(IS_ABSOLUTE "${QUARMEL_BINDIR}")
  set(bindir "${QUARMEL_BINDIR}")
else()
  set(bindir "${CMAKE_INSTALL_PREFIX}/${QUARMEL_BINDIR}")
endif()
set(QUARMEL_VIEWER_PATH "${bindir}/quarmel")
set(QUARMEL_RENDER_PATH "${bindir}/quarmel-render")
foreach(entry quarmel.desktop quarmel.thumbnailer)
  configure_file("${QUARMEL_DIST_SOURCE}/${entry}.in" "${QUARMEL_DIST_OUT}/${entry}" @ONLY)
endforeach()
