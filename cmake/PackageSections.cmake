# Run by CPack after the files are installed into its staging folder and stripped, before the
# package is made: takes the compiler's identification (.comment) out of the programs, as a
# distribution's own packaging does; it names the compiler once per object and nothing reads it.
find_program(OBJCOPY NAMES objcopy)
if(NOT OBJCOPY)
  message(WARNING "objcopy not found: the programs keep their .comment section")
  return()
endif()
file(GLOB_RECURSE programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*")
foreach(program ${programs})
  execute_process(COMMAND "${OBJCOPY}" --remove-section=.comment "${program}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "objcopy could not remove the .comment section of ${program}")
  endif()
endforeach()
