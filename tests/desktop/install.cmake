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
    bin/miltoa bin/miltoa-mini bin/miltoa-access-code bin/miltoa-report
    share/applications/org.miltoa.Miltoa.desktop share/applications/org.miltoa.MiltoaMini.desktop
    share/metainfo/org.miltoa.Miltoa.metainfo.xml share/metainfo/org.miltoa.MiltoaMini.metainfo.xml
    share/icons/hicolor/scalable/apps/org.miltoa.Miltoa.svg share/icons/hicolor/24x24/apps/org.miltoa.Miltoa.png
    share/icons/hicolor/scalable/apps/org.miltoa.Miltoa.Editor.svg
    share/icons/hicolor/24x24/apps/org.miltoa.Miltoa.Editor.png
    share/man/man1/miltoa.1 share/man/man1/miltoa-mini.1 share/man/man1/miltoa-access-code.1
    share/man/man1/miltoa-report.1
    etc/xdg/miltoa/dmr.txt etc/xdg/miltoa/access-code)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# The office-wide defaults are the shipped ones, the same the programs carry
# built in; the access code setting (a hash) readable by every user whose
# first start copies it.
set(shipped "${CMAKE_CURRENT_LIST_DIR}/../../src/costtable")
foreach(pair "dmr.txt=default-dmr.txt" "access-code=default-access-code")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 installed_name)
  list(GET pair 1 shipped_name)
  file(SHA256 "${PREFIX}/etc/xdg/miltoa/${installed_name}" installed_sum)
  file(SHA256 "${shipped}/${shipped_name}" shipped_sum)
  if(NOT installed_sum STREQUAL shipped_sum)
    message(FATAL_ERROR "etc/xdg/miltoa/${installed_name} differs from src/costtable/${shipped_name}")
  endif()
  execute_process(COMMAND stat -c %a "${PREFIX}/etc/xdg/miltoa/${installed_name}" OUTPUT_VARIABLE mode
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT mode STREQUAL "644")
    message(FATAL_ERROR "etc/xdg/miltoa/${installed_name} has mode ${mode}, not 644")
  endif()
endforeach()

# The installed programs find their libraries in the system's folders alone.
foreach(program miltoa miltoa-mini miltoa-access-code miltoa-report)
  file(READ_ELF "${PREFIX}/bin/${program}" RPATH rpath RUNPATH runpath)
  if(rpath OR runpath)
    message(FATAL_ERROR "bin/${program} has RPATH '${rpath}' / RUNPATH '${runpath}'")
  endif()
endforeach()
