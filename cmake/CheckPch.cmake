# Precompiled headers for the second compiler's check (the preset "clang"), which compiles every
# source on its own.
#
# Most of such a compile is spent in the library headers every source shares (Qt, the test
# framework, the standard library), parsed and their templates instantiated again for each source.
# Here each target of the check gets one precompiled header of the library headers most of its
# sources include, templates instantiated in it once. A source is compiled with it only when the
# source itself includes every one of those headers (directly or through the tree's headers, read
# from the include lines at configure): the header then holds nothing the source would not have
# seen, so a source that lacks an include still fails the check as it would without it. The others
# compile as before.
#
# The header is compiled from the standard input in the root folder and written to the standard
# output, so that its bytes name no folder of the clone: ccache, which hashes a precompiled
# header's bytes into every compile that uses it, then finds the objects another clone compiled.
# ccache runs in its depend mode for the check (it cannot preprocess a source that uses a header
# compiled from the standard input), with the sloppiness precompiled headers need.

# Library headers worth compiling ahead, as the tree spells them, each with a rough weight (the
# share of a compile its parsing and instantiating takes): the test framework and Qt's test
# library weigh most; the first Qt header brings most of Qt's core and, for a widget, of its GUI
# libraries, so a further one adds little; the standard library's headers little each.
set(CORVEX_CHECK_PCH_CANDIDATES
  gtest/gtest.h:30 QTest:30
  QWidget:40 QApplication:40 QPushButton:40 QLabel:40 QTreeWidget:40 QComboBox:40 QLineEdit:40
  QDialog:40 QVBoxLayout:40 QTabWidget:40 QRadioButton:40 QAction:40 QListWidget:40 QHeaderView:40
  QCheckBox:40 QGroupBox:40 QMenu:40 QHBoxLayout:40 QTabBar:40 QAccessible:30
  QString:20 QTimer:20 QFile:20 QObject:20
  string:2 vector:2 functional:2 optional:2 memory:2 map:2 algorithm:2 filesystem:5 set:2 array:2
  fstream:3 utility:1 cstdint:1 cstdio:1)
# The share of a compile a further Qt header adds once one is in.
set(CORVEX_CHECK_PCH_FURTHER_QT 3)

# The include lines of a file (corvex_unity_includes), read once.
function(corvex_pch_file_includes file)
  get_property(known GLOBAL PROPERTY corvex_pch_read_${file} SET)
  if(known)
    return()
  endif()
  corvex_unity_includes(${file} own library)
  set_property(GLOBAL PROPERTY corvex_pch_read_${file} TRUE)
  set_property(GLOBAL PROPERTY corvex_pch_own_${file} ${own})
  set_property(GLOBAL PROPERTY corvex_pch_library_${file} ${library})
endfunction()

# The library headers a source includes, directly or through the tree's headers.
function(corvex_pch_library_closure file out)
  set(queue ${file})
  set(seen "")
  set(library "")
  while(queue)
    list(POP_FRONT queue next)
    if(next IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${next})
    corvex_pch_file_includes(${next})
    get_property(own GLOBAL PROPERTY corvex_pch_own_${next})
    get_property(names GLOBAL PROPERTY corvex_pch_library_${next})
    list(APPEND queue ${own})
    list(APPEND library ${names})
  endwhile()
  list(REMOVE_DUPLICATES library)
  set(${out} ${library} PARENT_SCOPE)
endfunction()

function(corvex_check_pch target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
    return()
  endif()
  corvex_tree_sources(${target} paths)
  foreach(rel ${paths})
    corvex_pch_library_closure(${rel} closure)
    set(closure_${rel} ${closure})
  endforeach()
  list(LENGTH paths count)
  if(count LESS 2)
    return()
  endif()
  # The headers to compile ahead: chosen one at a time, each time the one that most raises the
  # weight saved over the target's sources (the set's weight times the sources that include all
  # of it), until none raises it.
  set(chosen "")
  set(users ${paths})
  set(best_saving 0)
  set(chosen_weight 0)
  set(chosen_qt FALSE)
  while(TRUE)
    set(pick "")
    foreach(candidate ${CORVEX_CHECK_PCH_CANDIDATES})
      string(REPLACE ":" ";" parts ${candidate})
      list(GET parts 0 header)
      list(GET parts 1 weight)
      if(header IN_LIST chosen)
        continue()
      endif()
      if(chosen_qt AND header MATCHES "^Q")
        set(weight ${CORVEX_CHECK_PCH_FURTHER_QT})
      endif()
      set(including "")
      foreach(rel ${users})
        if(header IN_LIST closure_${rel})
          list(APPEND including ${rel})
        endif()
      endforeach()
      list(LENGTH including n)
      math(EXPR saving "(${chosen_weight} + ${weight}) * ${n}")
      if(saving GREATER best_saving)
        set(best_saving ${saving})
        set(pick ${header})
        set(pick_weight ${weight})
        set(pick_users ${including})
      endif()
    endforeach()
    if(NOT pick)
      break()
    endif()
    list(APPEND chosen ${pick})
    math(EXPR chosen_weight "${chosen_weight} + ${pick_weight}")
    set(users ${pick_users})
    if(pick MATCHES "^Q")
      set(chosen_qt TRUE)
    endif()
  endwhile()
  list(TRANSFORM users PREPEND ${CMAKE_SOURCE_DIR}/)
  list(LENGTH users using)
  if(using LESS 2)
    return()
  endif()

  set(folder ${CMAKE_BINARY_DIR}/check_pch)
  set(text "")
  foreach(header ${chosen})
    string(APPEND text "#include <${header}>\n")
  endforeach()
  corvex_unity_write(${folder}/${target}.hxx "${text}")
  set(pch ${folder}/${target}.pch)
  set(defines "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
  # The target's own flags, as its sources are compiled with them, less what names the clone's
  # folders (the tree's include folders, the prefix map): the header holds library headers only,
  # and a folder named in it would make its bytes, and so every compile that uses it, differ
  # from clone to clone.
  set(includes "$<FILTER:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,EXCLUDE,^${CMAKE_SOURCE_DIR}>")
  set(options "$<FILTER:$<TARGET_PROPERTY:${target},COMPILE_OPTIONS>,EXCLUDE,^-fmacro-prefix-map>")
  set(pic "$<$<BOOL:$<TARGET_PROPERTY:${target},POSITION_INDEPENDENT_CODE>>:-fPIC>")
  separate_arguments(flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${CMAKE_BUILD_TYPE_UPPER}}")
  add_custom_command(OUTPUT ${pch}
    COMMAND ${CMAKE_SOURCE_DIR}/cmake/check-pch ${folder}/${target}.hxx ${pch} ${CMAKE_CXX_COMPILER}
            ${flags} "$<$<BOOL:${defines}>:-D$<JOIN:${defines},;-D>>"
            "$<$<BOOL:${includes}>:-I$<JOIN:${includes},;-I>>" ${options} ${pic}
            -std=c++${CMAKE_CXX_STANDARD}
    DEPENDS ${folder}/${target}.hxx ${CMAKE_SOURCE_DIR}/cmake/check-pch
    COMMAND_EXPAND_LISTS VERBATIM
    COMMENT "Compiling the library headers of ${target} ahead")
  add_custom_target(${target}_check_pch DEPENDS ${pch})
  add_dependencies(${target} ${target}_check_pch)
  set_property(SOURCE ${users} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS
    -include-pch ${pch})
  set_property(SOURCE ${users} TARGET_DIRECTORY ${target} APPEND PROPERTY OBJECT_DEPENDS ${pch})
endfunction()

if(CORVEX_SYNTAX_ONLY AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  string(TOUPPER "${CMAKE_BUILD_TYPE}" CMAKE_BUILD_TYPE_UPPER)
  corvex_for_each_target(${CMAKE_SOURCE_DIR} corvex_check_pch)
endif()
