# The Debian package: `cmake --build <build> --target package` (or `cpack -G DEB` in <build>).
#
# Depends: the shared libraries the executable links (worked out by dpkg-shlibdeps where it is
# installed: libc6, libgcc-s1, libstdc++6, libqt6core6, libqt6gui6, libqt6widgets6, libsqlite3-0),
# plus what is loaded or looked up at run time rather than linked:
#   - the xcb platform plugin and the ico image reader (for HAND-M.CUR) ship in libqt6gui6 on
#     Debian 12, so no separate Qt plugin package is needed;
#   - "Arial" resolves to Liberation Sans (fonts-liberation2);
#   - the interface font, which is monospace on a machine without fonts-dejavu-core.
# Recommends xdg-utils: the home page is opened through xdg-open.

set(LUMENQUILL_DEB_LINKED_DEPENDS
    "libc6, libgcc-s1, libstdc++6, libqt6core6 (>= 6.2), libqt6gui6 (>= 6.2), libqt6widgets6 (>= 6.2), libsqlite3-0, libmdb3, libglib2.0-0")
set(LUMENQUILL_DEB_RUNTIME_DEPENDS "fonts-liberation2, fonts-dejavu-core")

find_program(LUMENQUILL_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(LUMENQUILL_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${LUMENQUILL_DEB_RUNTIME_DEPENDS}")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${LUMENQUILL_DEB_LINKED_DEPENDS}, ${LUMENQUILL_DEB_RUNTIME_DEPENDS}")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "lumenquill")
set(CPACK_PACKAGE_VENDOR "Lumenquill Software")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "Lumenquill Software <${LUMENQUILL_SUPPORT_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "search the text of the Bible for a word or phrase")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Lumenquill Software searches the whole Bible, or one book of it, for the
text you type and lists every matching verse with its book, chapter and
verse. The results can be saved as a text file or copied to the clipboard.
.
The King James Version is included.")
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${LUMENQUILL_HOME_PAGE}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/packages")

# A package without the Bible text would install a program that only says "not found".
set(CPACK_LUMENQUILL_REQUIRED_FILE "${LUMENQUILL_INSTALL_PROGRAM_DIR}/bible.mdb")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_SOURCE_DIR}/CheckPackageContents.cmake")

include(CPack)
