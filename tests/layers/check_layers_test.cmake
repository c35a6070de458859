# The layer check on small source trees, each written afresh into SCRATCH:
# the wrong-way includes in every form the compiler takes must stop it, and
# the right ways must pass. Run with -DCHECK=<check_layers.cmake>
# -DSCRATCH=<folder>.
cmake_minimum_required(VERSION 3.20)

set(failures "")

# A case: its name, PASS or FAIL, the text the failure must name (or ""),
# then pairs of a file under src/ and its one line.
function(layer_case name expected names)
  set(tree "${SCRATCH}/${name}")
  file(REMOVE_RECURSE "${tree}")
  set(files ${ARGN})
  list(LENGTH files count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET files ${i} path)
    list(GET files ${j} line)
    file(WRITE "${tree}/src/${path}" "${line}\n")
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree}/src -P ${CHECK}
                  RESULT_VARIABLE status ERROR_VARIABLE message OUTPUT_QUIET)
  if(expected STREQUAL "PASS" AND NOT status EQUAL 0)
    string(APPEND failures "\n${name}: refused a right include:\n${message}")
  elseif(expected STREQUAL "FAIL" AND status EQUAL 0)
    string(APPEND failures "\n${name}: let a wrong include pass")
  elseif(expected STREQUAL "FAIL" AND NOT message MATCHES "${names}")
    string(APPEND failures "\n${name}: the message does not name ${names}:\n${message}")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

layer_case(relative FAIL "console/a.h"
  console/a.h "#include \"../platform/x.h\""
  platform/x.h "#pragma once")
layer_case(spaced FAIL "factorial/b.cpp"
  factorial/b.cpp "#  include \"platform/x.h\""
  platform/x.h "#pragma once")
layer_case(indented FAIL "console/c.cpp"
  console/c.cpp "  # include\t\"dialogue/y.h\""
  dialogue/y.h "#pragma once")
layer_case(subfolder FAIL "console/deep/c.h"
  console/deep/c.h "#include \"dialogue/y.h\""
  dialogue/y.h "#pragma once")
layer_case(subfolderTarget FAIL "factorial/f.cpp"
  factorial/f.cpp "#include \"platform/inner/x.h\""
  platform/inner/x.h "#pragma once")
layer_case(angle FAIL "platform/p.cpp"
  platform/p.cpp "#include <dialogue/y.h>"
  dialogue/y.h "#pragma once")
layer_case(engineAlone FAIL "engine/s.cpp"
  engine/s.cpp "#include \"console/e.h\""
  console/e.h "#pragma once")
layer_case(computed FAIL "console/m.cpp"
  console/m.cpp "#define WRONG \"platform/x.h\"\n#include WRONG"
  platform/x.h "#pragma once")
layer_case(noLayer FAIL "stray.h"
  stray.h "#pragma once")
layer_case(rightWays PASS ""
  dialogue/d.cpp "#include \"../factorial/f.h\""
  dialogue/e.cpp "#include \"console/e.h\""
  dialogue/g.cpp "#include \"d.h\""
  dialogue/d.h "#include <vector>"
  dialogue/h.cpp "#include \"not_ours.h\""
  factorial/f.h "#pragma once"
  console/e.h "#pragma once")
# A quoted name is found beside the including file before the root: here
# "platform/k.h" is the console layer's own subfolder, as the compiler takes it.
layer_case(besideFirst PASS ""
  console/w.cpp "#include \"platform/k.h\""
  console/platform/k.h "#pragma once"
  platform/k.h "#pragma once")

if(failures)
  message(FATAL_ERROR "The layer check is wrong:${failures}")
endif()
