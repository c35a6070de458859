# Fails when a file of one layer includes a header of a layer it may not see.
# Run with -DSOURCE_DIR=<src> -DSTAMP=<file>; the build runs it before the
# libraries, so a wrong include stops the build.
#
# The layers, and what each may include besides itself:
#   console    nothing (numeric text, the console, the supervisor, the
#              interfaces the core needs from the platform)
#   factorial  console
#   dialogue   console, factorial
#   platform   console (the screen model, the key events, those interfaces)
#   app        everything: main wires the platform to the dialogue
set(allowed_console "console")
set(allowed_factorial "console;factorial")
set(allowed_dialogue "console;factorial;dialogue")
set(allowed_platform "console;platform")
set(allowed_app "console;factorial;dialogue;platform;app")

set(faults "")
foreach(layer console factorial dialogue platform app)
  file(GLOB files "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(file ${files})
    file(STRINGS "${file}" includes REGEX "^#include \"[a-z_]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*$" "\\1" included "${line}")
      list(FIND allowed_${layer} "${included}" at)
      if(at EQUAL -1)
        file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
        string(APPEND faults "\n  ${name}: ${line} (the ${layer} layer may include only: ${allowed_${layer}})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes across the layers the wrong way:${faults}")
endif()
file(TOUCH "${STAMP}")
