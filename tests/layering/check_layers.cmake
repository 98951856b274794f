# The layers of src/ as a build fact: every #include of a file in src/ names
# a header of its own layer or of one below it, as the table says, and no
# file anywhere names a platform header that is private to the platform.
# The terminal's system headers (curses, term, termios) belong to the
# platform alone. Lists every include that breaks a rule and fails.
#
#   cmake -DSOURCE_DIR=<project root> -P check_layers.cmake

cmake_minimum_required(VERSION 3.25)

# <layer>|<the layers its files may include>, the layer a folder of src/.
set(layers
  "support|support"
  "msgbase|support msgbase"
  "tic|support tic"
  "tui/screen|support tui/screen"
  "tui/platform|support tui/screen tui/platform"
  "tui/views|support tui/screen tui/views"
  "dialogs|support tui/screen tui/views dialogs"
  "driver|support msgbase tic tui/screen tui/views dialogs driver")
# The one header of the platform that is not private to it, and who may
# include it: main() makes the backend.
set(platform_public "tui/platform/open_backend.h")
set(platform_public_users "driver")
set(terminal_headers_regex "^(n?curses|ncursesw/.*|term|termios)\\.h$")

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers.cmake: SOURCE_DIR is not set")
endif()

# The layer of a path below src/: the longest layer name it begins with.
function(layer_of path out)
  set(found "")
  foreach(entry ${layers})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 name)
    string(LENGTH "${name}" length)
    string(LENGTH "${found}" found_length)
    if(path MATCHES "^${name}/" AND length GREATER found_length)
      set(found "${name}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(allowed_of layer out)
  foreach(entry ${layers})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 name)
    if(name STREQUAL layer)
      list(GET parts 1 allowed)
      string(REPLACE " " ";" allowed "${allowed}")
      set(${out} "${allowed}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

set(faults "")

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
foreach(source ${sources})
  layer_of("${source}" layer)
  if(layer STREQUAL "")
    list(APPEND faults "src/${source}: in no layer")
    continue()
  endif()
  allowed_of("${layer}" allowed)
  get_filename_component(folder "${source}" DIRECTORY)
  file(STRINGS "${SOURCE_DIR}/src/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${includes})
    if(line MATCHES "<([^>]+)>")
      set(header "${CMAKE_MATCH_1}")
      if(header MATCHES "${terminal_headers_regex}" AND NOT layer STREQUAL "tui/platform")
        list(APPEND faults "src/${source}: includes the terminal header <${header}>")
      endif()
      # A header of src/ in angle brackets keeps to the same rules.
      if(NOT EXISTS "${SOURCE_DIR}/src/${header}")
        continue()
      endif()
    elseif(line MATCHES "\"([^\"]+)\"")
      set(header "${CMAKE_MATCH_1}")
    else()
      continue()
    endif()
    if(NOT header MATCHES "/")
      # A header by its bare name: one beside the file, or in the platform
      # one of its private headers.
      if(NOT EXISTS "${SOURCE_DIR}/src/${folder}/${header}" AND
         NOT (layer STREQUAL "tui/platform" AND EXISTS "${SOURCE_DIR}/src/tui/platform/internal/${header}"))
        list(APPEND faults "src/${source}: includes \"${header}\", no header of its own folder")
      endif()
      continue()
    endif()
    layer_of("${header}" target)
    if(target STREQUAL "")
      list(APPEND faults "src/${source}: includes \"${header}\", in no layer")
    elseif(target STREQUAL "tui/platform" AND NOT layer STREQUAL "tui/platform")
      if(NOT header STREQUAL platform_public OR NOT layer IN_LIST platform_public_users)
        list(APPEND faults "src/${source}: includes the platform header \"${header}\"")
      endif()
    elseif(NOT target IN_LIST allowed)
      list(JOIN allowed ", " layers_below)
      list(APPEND faults "src/${source}: ${layer} includes \"${header}\" of ${target}, none of ${layers_below}")
    endif()
  endforeach()
endforeach()

# Outside src/ the private platform headers come only by their bare names,
# through the include folder of morvak_tui_platform_internals.
file(GLOB_RECURSE others RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/tests/*.h" "${SOURCE_DIR}/tests/*.cpp"
  "${SOURCE_DIR}/bench/*.h" "${SOURCE_DIR}/bench/*.cpp"
  "${SOURCE_DIR}/fuzz/*.h" "${SOURCE_DIR}/fuzz/*.cpp")
foreach(other ${others})
  file(STRINGS "${SOURCE_DIR}/${other}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]tui/platform/internal/")
  foreach(line ${includes})
    list(APPEND faults "${other}: ${line}: a private platform header by its path")
  endforeach()
endforeach()

if(faults)
  list(LENGTH faults count)
  list(JOIN faults "\n  " listed)
  message(FATAL_ERROR "${count} include(s) break the layers:\n  ${listed}")
endif()
list(LENGTH sources count)
message(STATUS "layers hold: ${count} files of src/")
