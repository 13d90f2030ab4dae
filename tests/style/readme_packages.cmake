# cmake -DSOURCE_DIR=... -P readme_packages.cmake
# The README's `apt-get install` command (continued over lines ending in a
# backslash) names exactly the packages of tools/packages.txt, in order.
file(STRINGS ${SOURCE_DIR}/tools/packages.txt lines)
set(listed "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  string(STRIP "${line}" line)
  if(line)
    list(APPEND listed ${line})
  endif()
endforeach()

file(STRINGS ${SOURCE_DIR}/README.md readme)
set(command "")
set(commands 0)
set(continued FALSE)
foreach(line IN LISTS readme)
  if(line MATCHES "^    apt-get install ")
    math(EXPR commands "${commands} + 1")
    set(continued TRUE)
  endif()
  if(continued)
    string(APPEND command " ${line}")
    if(NOT line MATCHES "\\\\$")
      set(continued FALSE)
    endif()
  endif()
endforeach()
string(REGEX REPLACE "[ \\\\]+" ";" words "${command}")
list(REMOVE_ITEM words "" apt-get install)

list(JOIN listed " " expected)
list(JOIN words " " found)
if(NOT commands EQUAL 1 OR NOT found STREQUAL expected)
  message(FATAL_ERROR "README.md needs one indented command, the packages of tools/packages.txt:\n"
    "    apt-get install ${expected}\n"
    "it has ${commands}, naming: ${found}")
endif()
