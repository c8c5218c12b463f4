# Writes the sample world: cmake -DWORLDGEN=<program> -DSEED=<n> -DWORLD=<folder>
#   -DDATA=<working folder> -DCHANGED=<file> -P write_sample_world.cmake
# The generator writes into <folder>.new, which then takes the place of
# <folder> by renames, so a test that copies the world while the build
# writes it never reads a half-written one. A world equal to the one in
# place is dropped: the folder, the working folder and <file>'s time stay
# as they were, and the programs that depend on <file> do not link again.
foreach(var WORLDGEN SEED WORLD DATA CHANGED)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "write_sample_world.cmake needs -D${var}=")
  endif()
endforeach()

set(new ${WORLD}.new)
set(old ${WORLD}.old)
file(REMOVE_RECURSE ${new} ${old})
execute_process(COMMAND ${WORLDGEN} ${new} ${SEED} RESULT_VARIABLE failed)
if(failed)
  file(REMOVE_RECURSE ${new})
  message(FATAL_ERROR "The generator failed (${failed}) writing ${new}")
endif()

set(same 1)
if(EXISTS ${WORLD} AND EXISTS ${CHANGED})
  execute_process(COMMAND diff -rq --no-dereference ${WORLD} ${new}
                  OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE same)
endif()
if(same EQUAL 0)
  file(REMOVE_RECURSE ${new})
  return()
endif()

if(EXISTS ${WORLD})
  file(RENAME ${WORLD} ${old})
endif()
file(RENAME ${new} ${WORLD})
file(REMOVE_RECURSE ${old})
file(COPY ${WORLD}/ DESTINATION ${DATA})
file(TOUCH ${CHANGED})
