# Run at install time: the desktop and thumbnailer entries name the programs
# by the path they are installed at, which only the install knows (the
# prefix given to `cmake --install`, or /usr for the package). Each install
# makes its own copies, so that two at once (a package and a test, say)
# never share a file. Expects QUARMEL_DIST_SOURCE, QUARMEL_DIST_OUT,
# QUARMEL_BINDIR, QUARMEL_DATADIR and QUARMEL_MIME_TYPE.
function(quarmel_dir_of relative result)
  if(IS_ABSOLUTE "${relative}")
    set(${result} "${relative}" PARENT_SCOPE)
  else()
    set(${result} "${CMAKE_INSTALL_PREFIX}/${relative}" PARENT_SCOPE)
  endif()
endfunction()

quarmel_dir_of("${QUARMEL_BINDIR}" bindir)
quarmel_dir_of("${QUARMEL_DATADIR}" datadir)
set(QUARMEL_VIEWER_PATH "${bindir}/quarmel")
set(QUARMEL_RENDER_PATH "${bindir}/quarmel-render")
string(RANDOM LENGTH 12 run)
set(staging "${QUARMEL_DIST_OUT}/entries-${run}")
configure_file("${QUARMEL_DIST_SOURCE}/quarmel.desktop.in" "${staging}/quarmel.desktop" @ONLY)
configure_file("${QUARMEL_DIST_SOURCE}/quarmel.thumbnailer.in" "${staging}/quarmel.thumbnailer"
               @ONLY)
file(INSTALL DESTINATION "${datadir}/applications" TYPE FILE FILES "${staging}/quarmel.desktop")
file(INSTALL DESTINATION "${datadir}/thumbnailers" TYPE FILE
     FILES "${staging}/quarmel.thumbnailer")
file(REMOVE_RECURSE "${staging}")
