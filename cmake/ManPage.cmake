# Writes a program's manual page from its own --help, so that the page never drifts from the
# program: help2man's page where help2man is installed, else the help text as it stands under a
# manual page's header.
#   cmake -D PROGRAM=path -D NAME=corvex -D SUMMARY="..." -D VERSION=4.90 -D HELP2MAN=path-or-empty
#         -D OUTPUT=corvex.1.gz -P ManPage.cmake
get_filename_component(page "${OUTPUT}" NAME_WLE)
set(roff "${OUTPUT}.roff")
if(HELP2MAN)
  execute_process(COMMAND "${HELP2MAN}" --no-info --no-discard-stderr --section=1 "--name=${SUMMARY}"
                          "--version-string=${VERSION}" --output=${roff} "${PROGRAM}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "help2man could not write the manual page of ${NAME}")
  endif()
else()
  execute_process(COMMAND "${PROGRAM}" --help OUTPUT_VARIABLE help RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${NAME} --help failed")
  endif()
  # roff takes a line starting with "." or "'" as a request, and "\" as an escape.
  string(REPLACE "\\" "\\e" help "${help}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
  string(TOUPPER "${NAME}" title)
  file(WRITE "${roff}" ".TH ${title} 1 \"\" \"${NAME} ${VERSION}\" \"User Commands\"\n"
                       ".SH NAME\n${NAME} \\- ${SUMMARY}\n.SH DESCRIPTION\n.nf\n${help}.fi\n")
endif()
# Compressed without a name or time stamp, so that the same page gives the same bytes.
execute_process(COMMAND gzip -9 -n -f "${roff}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip could not compress the manual page of ${NAME}")
endif()
file(RENAME "${roff}.gz" "${OUTPUT}")
