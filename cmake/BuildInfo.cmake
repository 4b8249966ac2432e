# Writes the header with the game's version and the commit it was built from. Run at every
# build (cmake -P), it rewrites the header only when its text changes, so an unchanged tree
# recompiles nothing. Outside a git work tree of its own the commit is "unknown".
# In: OUTPUT (header path), SOURCE_DIR (this tree), VERSION (the project's version).
set(commit "unknown")
find_program(GIT_EXECUTABLE git)
if(GIT_EXECUTABLE)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --show-toplevel
    OUTPUT_VARIABLE top RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  file(REAL_PATH "${SOURCE_DIR}" source_real)
  if(rc EQUAL 0 AND top)
    file(REAL_PATH "${top}" top_real)
  endif()
  # A tree copied into another project's repository has no commit of its own.
  if(rc EQUAL 0 AND top_real STREQUAL source_real)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} describe --always --dirty --abbrev=12 --exclude=*
      OUTPUT_VARIABLE described RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(rc EQUAL 0 AND described)
      set(commit "${described}")
    endif()
  endif()
endif()

set(text "// Generated at build time by cmake/BuildInfo.cmake; do not edit.
#pragma once

#define MISCHIEF_VERSION \"${VERSION}\"
#define MISCHIEF_COMMIT \"${commit}\"
")
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
