# Installs the build folder BUILD into a scratch root and checks that everything a desktop
# and a user need is in place. Run by the test InstallTree.
set(root ${SCRATCH}/root)
file(REMOVE_RECURSE ${SCRATCH})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${root} RESULT_VARIABLE result
                OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(expected
  ${BINDIR}/corvex ${BINDIR}/panelsim
  ${DATADIR}/applications/corvex.desktop
  ${DATADIR}/mime/packages/corvex.xml
  ${DATADIR}/metainfo/com.velmora.corvex.metainfo.xml
  ${DATADIR}/corvex/Quorin.htm
  ${DATADIR}/icons/hicolor/scalable/apps/corvex.svg)
foreach(size 16 22 24 32 48 64 128 256)
  list(APPEND expected ${DATADIR}/icons/hicolor/${size}x${size}/apps/corvex.png)
endforeach()
set(missing "")
foreach(file ${expected})
  if(NOT EXISTS ${root}/${file})
    list(APPEND missing ${file})
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
if(missing)
  message(FATAL_ERROR "not installed: ${missing}")
endif()
