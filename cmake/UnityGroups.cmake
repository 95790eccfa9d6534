# Unity batches, written here, cut where a new field of a record recompiles least.
#
# A batch recompiles whole when any file it includes changes. The field entries of a record
# (model/SubDevFields.h and the like) change with every field added, and their readers are spread
# over most rooms and test programs: batched by the order of the sources, a handful of readers in
# a target reaches nearly every batch of it. Here the sources of each unity target that include
# one of the headers below (directly or through other headers of the tree) come first, the readers
# of the first header before the others, then of the second, and so on (a source's place is set by
# which of the headers it reads, in the order of the list), and the sources are cut into as many
# batches as the target's batch size makes (corvex_unity_batch_of). The cuts go where the sum over
# the headers of what a new field there recompiles is least: a batch counts once for each header
# it reads, weighing what it takes to compile, its sources' sizes plus a fixed part. The readers
# then fill small batches of their own headers, the sources that read none the full ones, and a
# target has the batches it had.
#
# Which sources read the headers is read from their include lines when the build is configured;
# a reader added later compiles in whichever batch it was given until the next configure, which
# costs only some recompiling after a field change, never a wrong build.

set(CORVEX_UNITY_GROUPED_HEADERS model/SubDevFields.h model/NodeFields.h model/DeviceFields.h model/IOChanFields.h
    model/LIOFields.h model/IOPointFields.h)
# The records' accessor headers (model/IOChanView.h and the like: a record's view and setters,
# apart from its table), whose readers a new accessor rebuilds.
file(GLOB CORVEX_ACCESSOR_HEADERS RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/model/*View.h)
list(APPEND CORVEX_UNITY_GROUPED_HEADERS ${CORVEX_ACCESSOR_HEADERS})
# The cause-and-effect records' fields.
list(APPEND CORVEX_UNITY_GROUPED_HEADERS model/ActionFields.h model/DisableFields.h model/TestFields.h
     model/ModeChFields.h model/GroupFields.h model/AreaFields.h)
# What compiling a batch costs beyond its sources, in kilobytes of source: the library headers
# every batch parses. In a sanitizer build from nothing a test batch took 13.5 s plus 0.15 s a
# kilobyte of its sources (so its fixed part is some 90 KB of source), a library batch 9 s plus
# 0.05 s a kilobyte (some 170 KB). The sources' sizes followed the batches' times far better than
# their number did (a correlation of 0.89 within a target against 0.61). A source's size is read
# at configure, so a source grown much may move a cut at the next configure: some recompiling.
set(CORVEX_UNITY_BATCH_BASE 128)

# The include lines of a file, resolved to paths under the source folder: an include is looked
# up beside the file, then from the top folder, then from tests/ (the test builders' "support/").
# With a third argument, the library headers it names in angle brackets go there.
function(corvex_unity_includes file out)
  get_filename_component(dir ${file} DIRECTORY)
  file(STRINGS ${CMAKE_SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
  set(found "")
  set(library "")
  foreach(line ${lines})
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>")
      list(APPEND library ${CMAKE_MATCH_1})
      continue()
    endif()
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" name "${line}")
    foreach(base ${dir} . tests)
      if(EXISTS ${CMAKE_SOURCE_DIR}/${base}/${name})
        file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${base}/${name})
        list(APPEND found ${rel})
        break()
      endif()
    endforeach()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
  if(ARGC GREATER 2)
    set(${ARGV2} ${library} PARENT_SCOPE)
  endif()
endfunction()

# The C++ sources of a target that stand in the tree, by their path from the top folder (generated
# sources and sources outside the tree left out).
function(corvex_tree_sources target out)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(found "")
  foreach(source ${sources})
    if(NOT source MATCHES "\\.(cpp|cxx|cc)$")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${path})
    if(rel MATCHES "^\\.\\./" OR NOT EXISTS ${path})
      continue()
    endif()
    list(APPEND found ${rel})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The headers of the tree that include one of the headers given, directly or not (the headers
# given among them).
function(corvex_unity_reaching_headers grouped out)
  file(GLOB_RECURSE headers RELATIVE ${CMAKE_SOURCE_DIR}
    ${CMAKE_SOURCE_DIR}/app/*.h ${CMAKE_SOURCE_DIR}/bench/*.h ${CMAKE_SOURCE_DIR}/causeeffect/*.h
    ${CMAKE_SOURCE_DIR}/comms/*.h ${CMAKE_SOURCE_DIR}/editors/*.h ${CMAKE_SOURCE_DIR}/model/*.h
    ${CMAKE_SOURCE_DIR}/platform/*.h ${CMAKE_SOURCE_DIR}/reports/*.h ${CMAKE_SOURCE_DIR}/tests/*.h
    ${CMAKE_SOURCE_DIR}/tools/*.h ${CMAKE_SOURCE_DIR}/widgets/*.h)
  foreach(header ${headers})
    corvex_unity_includes(${header} includes_${header})
  endforeach()
  set(reaching ${grouped})
  set(grown TRUE)
  while(grown)
    set(grown FALSE)
    foreach(header ${headers})
      if(NOT header IN_LIST reaching)
        foreach(included ${includes_${header}})
          if(included IN_LIST reaching)
            list(APPEND reaching ${header})
            set(grown TRUE)
            break()
          endif()
        endforeach()
      endif()
    endforeach()
  endwhile()
  set(${out} ${reaching} PARENT_SCOPE)
endfunction()

# Writes a file only when its text changes, so that an unchanged batch keeps its time stamp and
# is not compiled again after a configure.
function(corvex_unity_write path text)
  if(EXISTS ${path})
    file(READ ${path} old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE ${path} "${text}")
endfunction()

# The number of grouped headers a mask of them names, kept in the caller's headers_<mask>.
macro(corvex_unity_count_headers reads)
  if(NOT DEFINED headers_${reads})
    set(bits ${reads})
    set(headers_${reads} 0)
    while(bits GREATER 0)
      math(EXPR headers_${reads} "${headers_${reads}} + (${bits} & 1)")
      math(EXPR bits "${bits} >> 1")
    endwhile()
  endif()
endmacro()

# The batch of each source, in order. masks: one number a source, a bit for each grouped header
# it reads; weights: one number a source, its size in kilobytes. Without readers the sources are
# shared out evenly. With them the cuts are placed where a new field costs least: the least sum
# over the batches of (the grouped headers a batch reads) x (its weight), a batch weighing its
# sources' sizes plus CORVEX_UNITY_BATCH_BASE, which is what a field change recompiles summed over
# the headers. Ties go to the batches most even in size, a batch holding at most twice its even
# share of sources: the number of batches stays, and so does a build from nothing. Counting the
# batches alone put sixteen sources that read every header into one 55-second batch; weighed, the
# readers fill small batches of their own headers and the sources that read none fill the rest.
function(corvex_unity_batch_of batches masks weights out)
  list(LENGTH masks count)
  set(any 0)
  set(index 0)
  foreach(mask ${masks})
    list(GET weights ${index} weight_${index})
    set(mask_${index} ${mask})
    math(EXPR any "${any} | ${mask}")
    math(EXPR index "${index} + 1")
  endforeach()
  set(result "")
  if(batches LESS 2 OR any EQUAL 0)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
      math(EXPR batch "${index} * ${batches} / ${count}")
      list(APPEND result ${batch})
    endforeach()
    set(${out} ${result} PARENT_SCOPE)
    return()
  endif()
  math(EXPR most "2 * ((${count} + ${batches} - 1) / ${batches})")
  # cost_B_J: the least cost of the first J sources in B batches; from_B_J: where its last batch
  # begins. The field cost counts a billion times the evenness (the sum of the squared sizes,
  # some millions at most), so evenness only settles ties.
  set(cost_0_0 0)
  foreach(batch RANGE 1 ${batches})
    math(EXPR before "${batch} - 1")
    foreach(end RANGE 1 ${count})
      set(best "")
      set(reads 0)
      set(weight 0)
      math(EXPR begin "${end} - 1")
      math(EXPR lowest "${end} - ${most}")
      if(lowest LESS 0)
        set(lowest 0)
      endif()
      while(NOT begin LESS lowest)
        math(EXPR reads "${reads} | ${mask_${begin}}")
        math(EXPR weight "${weight} + ${weight_${begin}}")
        if(DEFINED cost_${before}_${begin})
          corvex_unity_count_headers(${reads})
          math(EXPR cost "${headers_${reads}} * (${CORVEX_UNITY_BATCH_BASE} + ${weight}) * 1000000000")
          math(EXPR cost "${cost_${before}_${begin}} + ${cost} + ${weight} * ${weight}")
          if(best STREQUAL "" OR cost LESS best)
            set(best ${cost})
            set(from_${batch}_${end} ${begin})
          endif()
        endif()
        math(EXPR begin "${begin} - 1")
      endwhile()
      if(NOT best STREQUAL "")
        set(cost_${batch}_${end} ${best})
      endif()
    endforeach()
  endforeach()
  # Back from the end: each batch's sources.
  set(end ${count})
  set(batch ${batches})
  while(batch GREATER 0)
    math(EXPR last "${batch} - 1")
    set(begin ${from_${batch}_${end}})
    math(EXPR size "${end} - ${begin}")
    foreach(n RANGE 1 ${size})
      list(PREPEND result ${last})
    endforeach()
    set(end ${begin})
    set(batch ${last})
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The batches are written here rather than by CMake's own unity build, which includes each source
# by its absolute path: a batch's text would then differ from clone to clone, and ccache, which
# hashes a source's text before anything else, would preprocess every batch of a fresh clone again
# to find it had compiled it already. Here a batch names its sources by their path from the top
# folder, found through the top folder on the include path: the same text in every clone.
function(corvex_unity_cut target sources masks weights size)
  list(LENGTH sources count)
  math(EXPR batches "(${count} + ${size} - 1) / ${size}")
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(folder ${binary_dir}/${target}_batches)
  corvex_unity_batch_of(${batches} "${masks}" "${weights}" batch_of)
  set(index 0)
  foreach(source ${sources})
    list(GET batch_of ${index} batch)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${source})
    string(APPEND text_${batch} "#include \"${rel}\"\n")
    math(EXPR index "${index} + 1")
  endforeach()
  set(written "")
  math(EXPR last "${batches} - 1")
  foreach(batch RANGE ${last})
    corvex_unity_write(${folder}/batch_${batch}.cpp "// A unity batch of ${target}, written at configure.\n${text_${batch}}")
    list(APPEND written ${folder}/batch_${batch}.cpp)
  endforeach()
  # A batch of an earlier configure that is no longer one (fewer sources) goes.
  file(GLOB stale ${folder}/batch_*.cpp)
  list(REMOVE_ITEM stale ${written})
  if(stale)
    file(REMOVE ${stale})
  endif()
  set_property(SOURCE ${sources} TARGET_DIRECTORY ${target} PROPERTY HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${written})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
endfunction()

# A source CMake's unity build would leave out of a batch: one with flags of its own.
function(corvex_unity_own_flags target path out)
  set(own FALSE)
  foreach(property COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES SKIP_UNITY_BUILD_INCLUSION)
    get_property(value SOURCE ${path} TARGET_DIRECTORY ${target} PROPERTY ${property})
    if(value)
      set(own TRUE)
    endif()
  endforeach()
  set(${out} ${own} PARENT_SCOPE)
endfunction()

function(corvex_unity_group target)
  get_target_property(unity ${target} UNITY_BUILD)
  get_target_property(type ${target} TYPE)
  if(NOT unity OR type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
    return()
  endif()
  get_target_property(size ${target} UNITY_BUILD_BATCH_SIZE)
  if(NOT size)
    set(size ${CMAKE_UNITY_BUILD_BATCH_SIZE})
  endif()
  corvex_tree_sources(${target} sources)
  list(LENGTH CORVEX_UNITY_GROUPED_HEADERS grouped_count)
  math(EXPR last_grouped "${grouped_count} - 1")
  # Each source keyed by which grouped headers it reads ("0" reads, "1" does not, one letter a
  # header in the list's order) and its place among the sources, sorted on the key.
  set(keyed "")
  set(place 10000)
  foreach(rel ${sources})
    set(path ${CMAKE_SOURCE_DIR}/${rel})
    corvex_unity_own_flags(${target} ${path} own)
    if(own)
      continue()
    endif()
    corvex_unity_includes(${rel} includes)
    set(key "")
    set(mask 0)
    foreach(index RANGE ${last_grouped})
      set(reads 1)
      foreach(included ${includes})
        if(included IN_LIST corvex_unity_reaching_${index})
          set(reads 0)
          math(EXPR mask "${mask} | (1 << ${index})")
          break()
        endif()
      endforeach()
      string(APPEND key ${reads})
    endforeach()
    math(EXPR place "${place} + 1")
    file(SIZE ${path} bytes)
    math(EXPR weight "(${bytes} + 1023) / 1024")
    list(APPEND keyed "${key}|${place}|${mask}|${weight}|${path}")
  endforeach()
  if(NOT keyed)
    return()
  endif()
  list(SORT keyed)
  set(batched "")
  set(masks "")
  set(weights "")
  foreach(entry ${keyed})
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 2 mask)
    list(GET fields 3 weight)
    list(GET fields 4 path)
    list(APPEND batched ${path})
    list(APPEND masks ${mask})
    list(APPEND weights ${weight})
  endforeach()
  corvex_unity_cut(${target} "${batched}" "${masks}" "${weights}" ${size})
endfunction()

# Calls a function with each target of a folder and the folders below it.
function(corvex_for_each_target dir command)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    cmake_language(CALL ${command} ${target})
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    corvex_for_each_target(${subdir} ${command})
  endforeach()
endfunction()

if(CMAKE_UNITY_BUILD)
  set(index 0)
  foreach(header ${CORVEX_UNITY_GROUPED_HEADERS})
    corvex_unity_reaching_headers(${header} corvex_unity_reaching_${index})
    math(EXPR index "${index} + 1")
  endforeach()
  corvex_for_each_target(${CMAKE_SOURCE_DIR} corvex_unity_group)
endif()
