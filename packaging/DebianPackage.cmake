# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later

# A binary .deb straight from a build tree: `cmake --build <build> --target package` (or `cpack -G DEB`
# in <build>). The Debian package proper is built from the source package in debian/ by
# dpkg-buildpackage; this one serves the packaging checks of tests/packaging/, which package the tree
# just built in seconds, and a developer who wants to install a build without rebuilding it.
#
# Its control fields are read from debian/control, so both packages say the same: Section, Priority,
# Maintainer and Homepage of the source, and Depends (less the substitution variables), Recommends,
# Suggests and Description of the binary package. Depends then gains the shared libraries the
# executables link, worked out by dpkg-shlibdeps as dh_shlibdeps does. A build without the home-page
# visit recommends no xdg-utils and says so in the description.

# Reads <file> into DEBIAN_SOURCE_<FIELD> and DEBIAN_BINARY_<FIELD> (the field's name in upper case, "-"
# as "_"), continuation lines joined with a line feed, their leading blank removed.
function(lumenquill_read_debian_control file)
  file(READ "${file}" text)
  string(REPLACE ";" "\\;" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(paragraph SOURCE)
  set(field "")
  foreach(line IN LISTS lines)
    if(line STREQUAL "")
      if(field)
        set(paragraph BINARY)
      endif()
      set(field "")
    elseif(line MATCHES "^([A-Za-z-]+):[ ]*(.*)$")
      string(TOUPPER "${CMAKE_MATCH_1}" field)
      string(REPLACE "-" "_" field "${field}")
      set(value "${CMAKE_MATCH_2}")
      set(DEBIAN_${paragraph}_${field} "${value}")
      set(DEBIAN_${paragraph}_${field} "${value}" PARENT_SCOPE)
    elseif(field AND line MATCHES "^[ \t]+(.*)$")
      if(DEBIAN_${paragraph}_${field} STREQUAL "")
        set(value "${CMAKE_MATCH_1}")
      else()
        set(value "${DEBIAN_${paragraph}_${field}}\n${CMAKE_MATCH_1}")
      endif()
      set(DEBIAN_${paragraph}_${field} "${value}")
      set(DEBIAN_${paragraph}_${field} "${value}" PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

# A relation field as one line, "a, b (>= 1)", without substitution variables and the packages in
# `leave_out`.
function(lumenquill_relations out field)
  string(REPLACE "," ";" items "${field}")
  set(kept "")
  foreach(item IN LISTS items)
    string(STRIP "${item}" item)
    string(REGEX REPLACE "[ \n]+" " " item "${item}")
    if(item STREQUAL "" OR item MATCHES "^\\$\\{")
      continue()
    endif()
    string(REGEX REPLACE " .*" "" name "${item}")
    if(name IN_LIST ARGN)
      continue()
    endif()
    list(APPEND kept "${item}")
  endforeach()
  list(JOIN kept ", " joined)
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()

set(LUMENQUILL_DEBIAN_CONTROL "${CMAKE_SOURCE_DIR}/debian/control")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${LUMENQUILL_DEBIAN_CONTROL}")
lumenquill_read_debian_control("${LUMENQUILL_DEBIAN_CONTROL}")

set(LUMENQUILL_DEB_VISIT_TEXT "On about one start in a hundred the program opens the vendor's home page
in the web browser.")
if(LUMENQUILL_HOME_PAGE_VISIT)
  set(visit_leaves_out "")
  set(description "${DEBIAN_BINARY_DESCRIPTION}")
else()
  set(visit_leaves_out xdg-utils)
  string(REPLACE "${LUMENQUILL_DEB_VISIT_TEXT}" "This build never opens the vendor's home page." description
         "${DEBIAN_BINARY_DESCRIPTION}")
endif()
string(FIND "${description}" "\n" summary_end)
string(SUBSTRING "${description}" 0 ${summary_end} LUMENQUILL_DEB_SUMMARY)
math(EXPR long_start "${summary_end} + 1")
string(SUBSTRING "${description}" ${long_start} -1 LUMENQUILL_DEB_DESCRIPTION)

lumenquill_relations(LUMENQUILL_DEB_RUNTIME_DEPENDS "${DEBIAN_BINARY_DEPENDS}")
set(LUMENQUILL_DEB_LINKED_DEPENDS
    "libc6, libgcc-s1, libstdc++6, libqt6core6 (>= 6.2), libqt6gui6 (>= 6.2), libqt6widgets6 (>= 6.2), libsqlite3-0, libmdb3, libglib2.0-0")
if(TARGET lumenquill-import)
  string(APPEND LUMENQUILL_DEB_LINKED_DEPENDS ", libsword1.9.0")
endif()
find_program(LUMENQUILL_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(LUMENQUILL_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${LUMENQUILL_DEB_RUNTIME_DEPENDS}")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${LUMENQUILL_DEB_LINKED_DEPENDS}, ${LUMENQUILL_DEB_RUNTIME_DEPENDS}")
endif()
lumenquill_relations(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${DEBIAN_BINARY_RECOMMENDS}" ${visit_leaves_out})
if(TARGET lumenquill-import)
  lumenquill_relations(CPACK_DEBIAN_PACKAGE_SUGGESTS "${DEBIAN_BINARY_SUGGESTS}")
endif()

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "${DEBIAN_BINARY_PACKAGE}")
set(CPACK_PACKAGE_VENDOR "Lumenquill Software")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${DEBIAN_SOURCE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${LUMENQUILL_DEB_SUMMARY}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${LUMENQUILL_DEB_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_SECTION "${DEBIAN_SOURCE_SECTION}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "${DEBIAN_SOURCE_PRIORITY}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${DEBIAN_SOURCE_HOMEPAGE}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/packages")

# Stripped as Debian strips: the install rules also take out the .comment and .note sections.
set(CPACK_STRIP_FILES ON)

# A package without the Bible text, or without the copyright file that states its licence, would
# install a program that only says "not found", or a text under unknown terms.
set(CPACK_LUMENQUILL_REQUIRED_FILES
    "${LUMENQUILL_INSTALL_DATA_DIR}/bible.mdb" "${LUMENQUILL_INSTALL_PROGRAM_DIR}/bible.mdb"
    "${LUMENQUILL_INSTALL_DOC_DIR}/copyright")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_SOURCE_DIR}/CheckPackageContents.cmake")
# CPack counts a linked file once per link; the package's Installed-Size is corrected after it is built.
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_SOURCE_DIR}/InstalledSize.cmake")

include(CPack)
