# cmake -DSOURCE_DIR=... -P layering.cmake
# The layers' rules, read off the includes. The core (src/console) uses the
# C++ standard library only: no system header, no clock, no signal, no
# stream. The consultation and the texts stand on the core alone. Only the
# terminal edge and src/main.cpp include system headers; the browser host
# may include emscripten's, the Windows console host Windows' own. Includes
# point one way: edge -> consultation -> core.
set(system "<(unistd|poll|termios|fcntl|signal|pthread|dirent|langinfo|dlfcn|syslog|pwd|grp|netdb|term|curses|ncurses|sched|spawn|time|errno|stdio|stdlib|string|locale|sys/[a-z_/]+|arpa/[a-z_]+|netinet/[a-z_]+)\\.h>")
set(emscripten "<emscripten/[a-z_]+\\.h>")
set(clock_and_signals "<(csignal|ctime|clocale|chrono|thread|mutex|future|condition_variable)>")
set(streams "<(iostream|istream|ostream|fstream|sstream|filesystem)>")

set(windows_h "<(windows|mmsystem|winbase|wincon|winuser)\\.h>")

set(console_banned "${system}|${emscripten}|${windows_h}|${clock_and_signals}|${streams}")
set(console_below "consultation|texts|terminal|web|windows")
set(consultation_banned "${system}|${emscripten}|${windows_h}|${clock_and_signals}|${streams}")
set(consultation_below "terminal|web|windows")
set(texts_banned "${consultation_banned}")
set(texts_below "consultation|terminal|web|windows")
set(terminal_banned "${emscripten}|${windows_h}")
set(terminal_below "consultation|texts|web|windows")
set(web_banned "${system}|${windows_h}|<csignal>")
set(web_below "terminal|windows")
set(windows_banned "${system}|${emscripten}")
set(windows_below "consultation|texts|terminal|web")

set(faults "")
foreach(layer console consultation texts terminal web windows)
  file(GLOB_RECURSE sources ${SOURCE_DIR}/src/${layer}/*.h ${SOURCE_DIR}/src/${layer}/*.cpp)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
      if(line MATCHES "${${layer}_banned}")
        string(APPEND faults "  ${name}: ${line} (no such header in src/${layer})\n")
      endif()
      if(line MATCHES "\"(${${layer}_below})/")
        string(APPEND faults "  ${name}: ${line} (src/${layer} does not stand on src/${CMAKE_MATCH_1})\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes against the layers:\n${faults}")
endif()
