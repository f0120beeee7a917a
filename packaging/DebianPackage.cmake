# The Debian package: `cmake --build <build> --target package` (or `cpack -G DEB` in <build>).
#
# Depends: the shared libraries the executables link (worked out by dpkg-shlibdeps where it is
# installed: libc6, libgcc-s1, libstdc++6, libqt6core6, libqt6gui6, libqt6widgets6, libsqlite3-0,
# and for the importer libsword), plus what is loaded or looked up at run time rather than linked:
#   - the xcb platform plugin and the ico image reader (for HAND-M.CUR) ship in libqt6gui6 on
#     Debian 12, so no separate Qt plugin package is needed;
#   - "Arial" resolves to Liberation Sans (fonts-liberation2);
#   - the interface font, which is monospace on a machine without fonts-dejavu-core.
# Recommends qt6-translations-l10n, Qt's own texts (the message boxes' buttons, the save dialog) in the
# user's language, and xdg-utils where the build visits the home page (it is opened through xdg-open);
# Suggests the WEB and Reina-Valera modules as texts the importer can add.

set(LUMENQUILL_DEB_LINKED_DEPENDS
    "libc6, libgcc-s1, libstdc++6, libqt6core6 (>= 6.2), libqt6gui6 (>= 6.2), libqt6widgets6 (>= 6.2), libsqlite3-0, libmdb3, libglib2.0-0")
if(TARGET lumenquill-import)
  string(APPEND LUMENQUILL_DEB_LINKED_DEPENDS ", libsword1.9.0")
endif()
set(LUMENQUILL_DEB_RUNTIME_DEPENDS "fonts-liberation2, fonts-dejavu-core")

find_program(LUMENQUILL_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(LUMENQUILL_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${LUMENQUILL_DEB_RUNTIME_DEPENDS}")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${LUMENQUILL_DEB_LINKED_DEPENDS}, ${LUMENQUILL_DEB_RUNTIME_DEPENDS}")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
if(LUMENQUILL_HOME_PAGE_VISIT)
  string(APPEND CPACK_DEBIAN_PACKAGE_RECOMMENDS ", xdg-utils")
  set(LUMENQUILL_DEB_VISIT_TEXT "On about one start in a hundred the program opens the vendor's home page
in the web browser.")
else()
  set(LUMENQUILL_DEB_VISIT_TEXT "This build never opens the vendor's home page.")
endif()
if(TARGET lumenquill-import)
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "sword-text-web, sword-text-sparv")
endif()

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
The King James Version is included. lumenquill-import makes the program's
database from any installed SWORD Bible module, and a program folder and
menu entry of the user's own for it.
.
${LUMENQUILL_DEB_VISIT_TEXT}")
set(CPACK_DEBIAN_PACKAGE_SECTION "text")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${LUMENQUILL_HOME_PAGE}")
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
