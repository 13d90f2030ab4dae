# cmake -DSOURCE_DIR=... -P listed_sources.cmake
# Every source file of a library or test program is listed where its target
# is made: a file left out of a list would not be built, and a test file left
# out would never run. Each folder's files are looked for in the
# CMakeLists.txt that lists them, by their path from that file's folder.
set(folders
  # folder                lister
  "src/console            ."
  "src/consultation       ."
  "src/texts              ."
  "src/terminal           ."
  "src/windows            src/windows"
  "src/web                src/web"
  "tests/unit             tests"
  "tests/support          tests"
  "tests/edge             tests"
  "tests/e2e              tests"
  "tests/support/e2e      tests"
  "tests/fuzz             tests/fuzz"
  "tests/windows          tests/windows"
  "tools/snapshot         tools/snapshot")

set(faults "")
foreach(row IN LISTS folders)
  string(REGEX MATCHALL "[^ ]+" row "${row}")
  list(GET row 0 folder)
  list(GET row 1 lister)
  file(READ ${SOURCE_DIR}/${lister}/CMakeLists.txt listed)
  file(GLOB sources RELATIVE ${SOURCE_DIR}/${lister} ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    string(REGEX REPLACE "^\\./" "" source "${source}")
    string(REGEX REPLACE "([][+.*()^$])" "\\\\\\1" pattern "${source}")
    if(NOT listed MATCHES "(^|[ \t\n/])${pattern}([ \t\n)]|$)")
      string(APPEND faults "\n  ${folder}: ${source} is not listed in ${lister}/CMakeLists.txt")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "source files no target builds:${faults}")
endif()
message(STATUS "every source file is listed by its target")
