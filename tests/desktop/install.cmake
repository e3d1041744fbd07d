# cmake -DBUILD=<build folder> -DPREFIX=<prefix> -P install.cmake
# Installs the build into an empty prefix and checks that everything an
# installation needs is there.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}" RESULT_VARIABLE failed
                OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()
foreach(file
    bin/miltoa bin/miltoa-mini bin/miltoa-access-code
    share/applications/org.miltoa.Miltoa.desktop share/applications/org.miltoa.MiltoaMini.desktop
    share/metainfo/org.miltoa.Miltoa.metainfo.xml share/metainfo/org.miltoa.MiltoaMini.metainfo.xml
    share/icons/hicolor/scalable/apps/org.miltoa.Miltoa.svg share/icons/hicolor/24x24/apps/org.miltoa.Miltoa.png
    share/icons/hicolor/scalable/apps/org.miltoa.Miltoa.Editor.svg
    share/icons/hicolor/24x24/apps/org.miltoa.Miltoa.Editor.png
    share/man/man1/miltoa.1 share/man/man1/miltoa-mini.1 share/man/man1/miltoa-access-code.1
    share/miltoa/dmr.txt share/miltoa/access-code)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# The installed default table is the one the programs put in place.
file(SHA256 "${PREFIX}/share/miltoa/dmr.txt" installed)
file(SHA256 "${CMAKE_CURRENT_LIST_DIR}/../../costtable/default-dmr.txt" shipped)
if(NOT installed STREQUAL shipped)
  message(FATAL_ERROR "the installed default cost table differs from the shipped one")
endif()

# The installed programs find their libraries in the system's folders alone.
foreach(program miltoa miltoa-mini miltoa-access-code)
  file(READ_ELF "${PREFIX}/bin/${program}" RPATH rpath RUNPATH runpath)
  if(rpath OR runpath)
    message(FATAL_ERROR "bin/${program} has RPATH '${rpath}' / RUNPATH '${runpath}'")
  endif()
endforeach()
