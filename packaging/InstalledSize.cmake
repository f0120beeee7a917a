# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later

# Run by CPack after it has built the package (CPACK_POST_BUILD_SCRIPTS).
#
# CPack's Installed-Size follows symbolic links, so every linked file counts twice: bible.mdb and
# HAND-M.CUR in the program's folder, the executables in bin/. This writes the figure dpkg-gencontrol
# gives in a dh build (dpkg-buildpackage with debian/): each regular file and each link (the length of
# its target's name) rounded up to whole KiB on its own, 1 KiB for each directory, the package's
# root and its DEBIAN control folder (which dh_installdeb has made when dh_gencontrol counts) among
# them. The package is unpacked with dpkg-deb -R, its control file
# corrected, and built again with dpkg-deb (file modes, times, md5sums and root ownership kept); a machine
# without dpkg-deb keeps CPack's package as it is.
find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
  message(STATUS "dpkg-deb is not installed: Installed-Size left as CPack counts it")
  return()
endif()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(work "${package}.size")
  file(REMOVE_RECURSE "${work}")
  execute_process(COMMAND "${DPKG_DEB}" -R "${package}" "${work}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -R failed on ${package}")
  endif()

  set(kib 2) # the package's root folder and its DEBIAN folder
  file(GLOB_RECURSE entries LIST_DIRECTORIES true "${work}/*")
  foreach(entry IN LISTS entries)
    if(entry MATCHES "^${work}/DEBIAN(/|$)")
      continue()
    endif()
    if(IS_SYMLINK "${entry}")
      file(READ_SYMLINK "${entry}" target)
      string(LENGTH "${target}" size)
    elseif(IS_DIRECTORY "${entry}")
      set(size 1)
    else()
      file(SIZE "${entry}" size)
    endif()
    math(EXPR kib "${kib} + (${size} + 1023) / 1024")
  endforeach()

  file(READ "${work}/DEBIAN/control" control)
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" control "${control}")
  file(WRITE "${work}/DEBIAN/control" "${control}")
  execute_process(COMMAND "${DPKG_DEB}" --root-owner-group -Zgzip -b "${work}" "${package}"
                  OUTPUT_QUIET RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -b failed on ${package}")
  endif()
  file(REMOVE_RECURSE "${work}")
  message(STATUS "Installed-Size: ${kib} KiB, links counted as links")
endforeach()
