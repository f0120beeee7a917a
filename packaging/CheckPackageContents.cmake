# Run by CPack after staging the install and before building the package: refuses a package that
# lacks a file the installed program cannot start without.
set(staged "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_LUMENQUILL_REQUIRED_FILE}")
if(NOT EXISTS "${staged}")
  message(FATAL_ERROR
    "The package would lack ${CPACK_LUMENQUILL_REQUIRED_FILE}: the installed program would only report it not found. "
    "Build the importer's target bible_mdb (LUMENQUILL_BUILD_IMPORTER=ON) before packaging.")
endif()
