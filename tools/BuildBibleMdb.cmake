# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later

# Makes the build tree's bible.mdb:
#   cmake -DIMPORTER=... -DMODULE=... -DOUTPUT=... -DSTAMP=... -DPACKAGE=... -P BuildBibleMdb.cmake
# OUTPUT is imported from MODULE when it is missing, or when it is the file this script made last
# (its SHA-256 is in STAMP) and the importer is newer than it. Any other file at OUTPUT was put
# there by someone and is left as it is. Fails the build with an install hint when the SWORD module
# is missing.
if(EXISTS "${OUTPUT}")
  set(made_here FALSE)
  if(EXISTS "${STAMP}")
    file(READ "${STAMP}" stamped)
    file(SHA256 "${OUTPUT}" current)
    if(stamped STREQUAL current)
      set(made_here TRUE)
    endif()
  endif()
  if(NOT made_here)
    message(STATUS "${OUTPUT} was not made by this build; it is left as it is "
                   "(remove it to have the build import ${MODULE} again)")
    return()
  endif()
  if(NOT "${IMPORTER}" IS_NEWER_THAN "${OUTPUT}")
    return()
  endif()
endif()

message(STATUS "Importing SWORD module ${MODULE} into ${OUTPUT}")
execute_process(
  COMMAND "${IMPORTER}" --quiet --force "${MODULE}" "${OUTPUT}"
  RESULT_VARIABLE result)
if(result EQUAL 3)
  message(FATAL_ERROR
    "The SWORD module ${MODULE} is not installed, so bible.mdb cannot be built.\n"
    "Install it with: apt-get install ${PACKAGE}")
elseif(NOT result EQUAL 0)
  message(FATAL_ERROR "lumenquill-import failed (exit code ${result}) while building ${OUTPUT}")
endif()
file(SHA256 "${OUTPUT}" made)
file(WRITE "${STAMP}" "${made}")
