# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later

# Run by CPack after staging the install and before building the package.
#
# Refuses a package that lacks a file the installed program cannot do without: bible.mdb (the
# program would only report it not found) and the copyright file that states the text's licence.
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
foreach(file IN LISTS CPACK_LUMENQUILL_REQUIRED_FILES)
  if(NOT EXISTS "${root}/${file}")
    message(FATAL_ERROR
      "The package would lack ${file}: the installed program would only report it not found, or ship a text "
      "whose licence is unknown. Build the importer's target bible_mdb (LUMENQUILL_BUILD_IMPORTER=ON) before packaging.")
  endif()
endforeach()

