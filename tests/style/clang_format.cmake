# cmake -DSOURCE_DIR=... -DCLANG_FORMAT=... -P clang_format.cmake
# Fails naming every C++ source file that clang-format would change.
file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h
  ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/tests/*.h
  ${SOURCE_DIR}/tools/*.cpp ${SOURCE_DIR}/tools/*.h)
if(NOT sources)
  message(FATAL_ERROR "no C++ source file found under ${SOURCE_DIR}")
endif()
set(differing "")
foreach(source IN LISTS sources)
  execute_process(COMMAND ${CLANG_FORMAT} --style=file --dry-run --Werror ${source}
    WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
  if(failed)
    list(APPEND differing ${source})
  endif()
endforeach()
if(differing)
  list(JOIN differing "\n  " names)
  message(FATAL_ERROR "these files differ from .clang-format (clang-format -i fixes them):\n  ${names}")
endif()
list(LENGTH sources count)
message(STATUS "${count} files as .clang-format has them")
