# Runs lumenquill-import at build time:
#   cmake -DIMPORTER=... -DMODULE=... -DOUTPUT=... -DPACKAGE=... -P BuildBibleMdb.cmake
# Fails the build with an install hint when the SWORD module is missing.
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
