# cmake -DSOURCE_DIR=... -P readme_commands.cmake
# The README's "From the sources" gives exactly the two commands that set up
# everything, the play command and the test command, in that order
# (tools/try-fresh runs them as it finds them there).
cmake_policy(SET CMP0007 NEW)
file(STRINGS ${SOURCE_DIR}/README.md readme)
set(inside FALSE)
set(commands "")
foreach(line IN LISTS readme)
  if(line MATCHES "^#")
    if(line STREQUAL "### From the sources")
      set(inside TRUE)
    else()
      set(inside FALSE)
    endif()
  elseif(inside AND line MATCHES "^    (.*)$")
    list(APPEND commands "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(NOT commands STREQUAL "tools/play;tools/run-all-tests")
  message(FATAL_ERROR "README.md's \"### From the sources\" must give the commands tools/play, then "
    "tools/run-all-tests, one an indented line; it gives: ${commands}")
endif()
