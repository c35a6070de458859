# Fails when a file of one layer includes a header of a layer it may not see.
# Run with -DSOURCE_DIR=<src> [-DSTAMP=<file>]; the build runs it before the
# libraries, so a wrong include stops the build.
#
# Each include is resolved as the compiler resolves it: a quoted name first
# beside the including file, then from the source root (the one include
# root of the libraries); an angle-bracket name from the source root only.
# Any spacing around "#" and "include" counts, and a layer is every file
# under its folder, subfolders too. A name that resolves to no file under
# the source root is a system header. An include whose name is not written
# out (a macro) is refused: it could lead anywhere.
#
# The layers, and what each may include besides itself:
#   console    nothing (numeric text, the console, the supervisor, the
#              interfaces the core needs from the platform)
#   engine     nothing (the digit groups of N!, for the listing and the
#              command line alike)
#   factorial  console, engine
#   dialogue   console, engine, factorial
#   platform   console (the screen model, the key events, those interfaces)
#   app        everything: main wires the platform to the dialogue
cmake_minimum_required(VERSION 3.20)
set(layers console engine factorial dialogue platform app)
set(allowed_console "console")
set(allowed_engine "engine")
set(allowed_factorial "console;engine;factorial")
set(allowed_dialogue "console;engine;factorial;dialogue")
set(allowed_platform "console;platform")
set(allowed_app "console;engine;factorial;dialogue;platform;app")

file(REAL_PATH "${SOURCE_DIR}" root)

# The layer of a file under the root: the first folder of its path, or "" for
# a file outside every layer.
function(layer_of path out)
  file(RELATIVE_PATH relative "${root}" "${path}")
  string(REGEX MATCH "^[^/]+/" first "${relative}")
  string(REGEX REPLACE "/$" "" first "${first}")
  if(first IN_LIST layers)
    set(${out} "${first}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# The file an include names, as the compiler finds it, or "" when it lies
# outside the source root (a system header, or no file at all).
function(resolve_include including form name out)
  get_filename_component(directory "${including}" DIRECTORY)
  set(candidates "${root}/${name}")
  if(form STREQUAL "\"")
    list(PREPEND candidates "${directory}/${name}")
  endif()
  foreach(candidate ${candidates})
    if(EXISTS "${candidate}" AND NOT IS_DIRECTORY "${candidate}")
      file(REAL_PATH "${candidate}" found)
      string(FIND "${found}" "${root}/" at)
      if(at EQUAL 0)
        set(${out} "${found}" PARENT_SCOPE)
        return()
      endif()
      set(${out} "" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

set(include_pattern "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
set(faults "")
file(GLOB_RECURSE files "${root}/*.h" "${root}/*.cpp")
foreach(file ${files})
  file(RELATIVE_PATH name "${root}" "${file}")
  layer_of("${file}" layer)
  if(layer STREQUAL "")
    string(APPEND faults "\n  ${name}: lies in no layer (${layers})")
    continue()
  endif()
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    if(NOT line MATCHES "${include_pattern}")
      # A name made by the preprocessor (#include NAME, NAME defined
      # elsewhere) cannot be resolved here, so it is no way round the check.
      string(APPEND faults "\n  ${name}: ${line} names no header in quotes or brackets")
      continue()
    endif()
    resolve_include("${file}" "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" target)
    if(target STREQUAL "")
      continue()
    endif()
    layer_of("${target}" included)
    if(NOT included IN_LIST allowed_${layer})
      file(RELATIVE_PATH target_name "${root}" "${target}")
      string(APPEND faults "\n  ${name}: ${line} reaches ${target_name} "
                           "(the ${layer} layer may include only: ${allowed_${layer}})")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes across the layers the wrong way:${faults}")
endif()
if(DEFINED STAMP)
  file(TOUCH "${STAMP}")
endif()
