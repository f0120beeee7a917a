# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later

# The build's bible.mdb step (tools/BuildBibleMdb.cmake) with a stand-in importer: a missing file is
# imported, the build's own file is imported again when the importer changed, and a file someone
# put there is never replaced.
#   cmake -DSCRIPT=.../BuildBibleMdb.cmake -DWORK=<folder> -P BuildBibleMdbCheck.cmake
# Each run works in a folder of its own under WORK, removed when it ends, so that two runs of the suite
# at once never share one.
string(RANDOM LENGTH 16 ALPHABET 0123456789abcdef run)
set(WORK "${WORK}/${run}")
file(MAKE_DIRECTORY "${WORK}")
set(importer "${WORK}/fake-import")
set(output "${WORK}/bible.mdb")
set(stamp "${WORK}/bible.mdb.sha256")

function(fail message)
  file(REMOVE_RECURSE "${WORK}")
  message(FATAL_ERROR "${message}")
endfunction()
function(write_importer text)
  file(WRITE "${importer}" "#!/bin/sh\nprintf '${text}' > \"$4\"\n")
  file(CHMOD "${importer}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()
function(build)
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DIMPORTER=${importer}" -DMODULE=M "-DOUTPUT=${output}"
                          "-DSTAMP=${stamp}" -DPACKAGE=p -P "${SCRIPT}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    fail("the step failed: ${result}")
  endif()
endfunction()
function(expect text why)
  file(READ "${output}" got)
  if(NOT got STREQUAL text)
    fail("${why}: bible.mdb holds '${got}', not '${text}'")
  endif()
endfunction()

write_importer("first")
build()
expect("first" "a missing bible.mdb is imported")
execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1.1)
write_importer("second")
build()
expect("second" "the build's own bible.mdb is imported again when the importer changed")
file(WRITE "${output}" "mine")
execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1.1)
write_importer("third")
build()
expect("mine" "a bible.mdb put there by hand is left as it is")
file(REMOVE_RECURSE "${WORK}")
