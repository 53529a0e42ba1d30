# cmake -D BUILD_DIR=... -D DEST=... [-D APPSTREAMCLI=...] -P InstallCheck.cmake
file(REMOVE_RECURSE ${DEST})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${DEST} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(expected
  usr/bin/Korvel
  usr/bin/korvel-cli
  usr/share/man/man1/korvel-cli.1.gz
  usr/share/bash-completion/completions/korvel-cli
  usr/share/applications/org.example.Korvel.desktop
  usr/share/metainfo/org.example.Korvel.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/org.example.Korvel.svg
  usr/share/icons/hicolor/16x16/apps/org.example.Korvel.png
  usr/share/icons/hicolor/32x32/apps/org.example.Korvel.png
  usr/share/icons/hicolor/48x48/apps/org.example.Korvel.png
  usr/share/icons/hicolor/256x256/apps/org.example.Korvel.png
  usr/share/man/man1/Korvel.1.gz)
foreach(path IN LISTS expected)
  if(NOT EXISTS ${DEST}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
# An installed copy keeps its choices per user: the portable marker stays in the build tree.
file(GLOB_RECURSE marker ${DEST}/*Korvel.portable)
if(marker)
  message(FATAL_ERROR "installed a portable marker: ${marker}")
endif()

# The desktop entry starts the installed program by the name it was installed under.
file(STRINGS ${DEST}/usr/share/applications/org.example.Korvel.desktop exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=Korvel")
  message(FATAL_ERROR "unexpected ${exec}")
endif()
file(READ ${DEST}/usr/share/metainfo/org.example.Korvel.metainfo.xml metainfo)
string(REPLACE "." "\\." version_regex "${VERSION}")
if(NOT metainfo MATCHES "<release version=\"${version_regex}\"")
  message(FATAL_ERROR "the metainfo lacks release ${VERSION}")
endif()

if(APPSTREAMCLI)
  execute_process(COMMAND ${APPSTREAMCLI} validate-tree --no-net --strict ${DEST}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate-tree failed: ${result}")
  endif()
endif()
