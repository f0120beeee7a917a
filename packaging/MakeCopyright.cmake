# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later

# cmake -DMODULE=name -DMODULE_COPYRIGHT=file -DSWORD_PREFIX=dir -DTEMPLATE=copyright.in
#       -DOUTPUT=copyright -DCONTACT=... -DSOURCE=... -P MakeCopyright.cmake
#
# Writes the machine-readable copyright file of the package. The paragraph on the bundled Bible
# text is made from the SWORD module's own .conf: its Copyright (or CopyrightHolder and
# CopyrightDate) and DistributionLicense fields, with CopyrightNotes as the licence's text. The
# .conf is looked for where libsword finds modules: $SWORD_PATH, the DataPath of /etc/sword.conf,
# the library's prefix, /usr/share/sword and the builder's ~/.sword. When MODULE_COPYRIGHT, the
# copyright file of the Debian package that installs the module, is there, the licence text of its
# "Files: *" paragraph follows the module's own (for the KJV: the Crown's letters patent in the United
# Kingdom, which the .conf leaves out).

set(folders)
if(DEFINED ENV{SWORD_PATH})
  list(APPEND folders "$ENV{SWORD_PATH}/mods.d")
endif()
if(EXISTS /etc/sword.conf)
  file(STRINGS /etc/sword.conf lines REGEX "^DataPath=")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^DataPath=" "" path "${line}")
    list(APPEND folders "${path}/mods.d")
  endforeach()
endif()
if(SWORD_PREFIX)
  list(APPEND folders "${SWORD_PREFIX}/share/sword/mods.d")
endif()
list(APPEND folders /usr/share/sword/mods.d /usr/local/share/sword/mods.d)
if(DEFINED ENV{HOME})
  list(APPEND folders "$ENV{HOME}/.sword/mods.d")
endif()

# A .conf names its module in its first section header, "[engKJV2006eb]"; module names match
# without regard to case, as libsword matches them.
string(TOLOWER "${MODULE}" wanted)
set(conf "")
foreach(folder IN LISTS folders)
  file(GLOB candidates "${folder}/*.conf")
  foreach(candidate IN LISTS candidates)
    file(STRINGS "${candidate}" headers REGEX "^\\[.*\\]" LIMIT_COUNT 1)
    string(STRIP "${headers}" header)
    string(TOLOWER "${header}" header)
    if(header STREQUAL "[${wanted}]")
      file(REAL_PATH "${candidate}" conf)
      break()
    endif()
  endforeach()
  if(conf)
    break()
  endif()
endforeach()
if(NOT conf)
  message(FATAL_ERROR "No .conf of the SWORD module ${MODULE} in: ${folders}")
endif()

# The value of one field of the .conf (the first line of that name), or "" when there is none.
function(conf_field name result)
  file(STRINGS "${conf}" lines REGEX "^${name}[ \t]*=")
  set(value "")
  if(lines)
    list(GET lines 0 line)
    string(REGEX REPLACE "^${name}[ \t]*=[ \t]*" "" value "${line}")
    # RTF paragraph marks and the line continuations some .conf files use.
    string(REGEX REPLACE "\\\\(par|pard|qc)( |$)" " " value "${value}")
    string(REGEX REPLACE "[ \t]+" " " value "${value}")
    string(STRIP "${value}" value)
  endif()
  set(${result} "${value}" PARENT_SCOPE)
endfunction()

conf_field(DistributionLicense licence)
conf_field(Copyright copyright)
conf_field(CopyrightHolder holder)
conf_field(CopyrightDate date)
conf_field(CopyrightNotes notes)
conf_field(Description description)
conf_field(Version version)
if(NOT licence)
  message(FATAL_ERROR "${conf} has no DistributionLicense: the licence of the bundled text is unknown")
endif()
if(NOT copyright)
  string(STRIP "${date} ${holder}" copyright)
endif()
if(NOT copyright)
  set(copyright "${licence}")
endif()

# "Public Domain" -> public-domain, "Creative Commons: BY-SA 4.0" -> creative-commons-by-sa-4.0
string(TOLOWER "${licence}" short)
string(REGEX REPLACE "[^a-z0-9.+]+" "-" short "${short}")
string(REGEX REPLACE "^-|-$" "" short "${short}")

set(text "${notes}")
if(NOT text)
  set(text "${licence}")
endif()
# The licence text of the "Files: *" paragraph of a machine-readable copyright file, its paragraphs
# (continuation lines apart from " .") as a list; empty when the file or the paragraph is missing.
function(debian_licence_text file result)
  set(paragraphs "")
  if(EXISTS "${file}")
    file(STRINGS "${file}" lines)
    set(in_files FALSE)
    set(in_licence FALSE)
    set(paragraph "")
    foreach(line IN LISTS lines)
      if(line MATCHES "^Files:[ \t]*\\*[ \t]*$")
        set(in_files TRUE)
      elseif(line STREQUAL "")
        if(in_licence)
          break()
        endif()
        set(in_files FALSE)
      elseif(in_files AND line MATCHES "^License:")
        set(in_licence TRUE)
      elseif(in_licence AND line MATCHES "^[ \t]")
        string(STRIP "${line}" line)
        if(line STREQUAL ".")
          list(APPEND paragraphs "${paragraph}")
          set(paragraph "")
        else()
          string(STRIP "${paragraph} ${line}" paragraph)
        endif()
      elseif(in_licence)
        break()
      endif()
    endforeach()
    if(paragraph)
      list(APPEND paragraphs "${paragraph}")
    endif()
  endif()
  set(${result} "${paragraphs}" PARENT_SCOPE)
endfunction()
debian_licence_text("${MODULE_COPYRIGHT}" debian_paragraphs)

set(source_line "${description}")
if(version)
  string(APPEND source_line ", version ${version}")
endif()

# Text as the continuation lines of a field: one space in front, lines of at most 76 characters.
function(wrap text result)
  string(REPLACE " " ";" words "${text}")
  set(out "")
  set(line "")
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" length)
    if(line AND length GREATER 76)
      string(APPEND out " ${line}\n")
      set(line "${word}")
    elseif(line)
      string(APPEND line " ${word}")
    else()
      set(line "${word}")
    endif()
  endforeach()
  if(line)
    string(APPEND out " ${line}\n")
  endif()
  set(${result} "${out}" PARENT_SCOPE)
endfunction()

wrap("${text}" text_lines)
set(debian_note "")
foreach(paragraph IN LISTS debian_paragraphs)
  wrap("${paragraph}" paragraph_lines)
  string(APPEND text_lines " .\n${paragraph_lines}")
endforeach()
if(debian_paragraphs)
  set(debian_note " The paragraphs of the licence after the module's own are those of ${MODULE_COPYRIGHT}.")
endif()
wrap("The licence as the module states it: ${licence}" licence_lines)
wrap("bible.mdb is not in the sources: the build makes it from the SWORD module ${MODULE} (${source_line}), and the package installs it as /usr/share/lumenquill/bible.mdb. The fields above are read from its ${conf}.${debian_note}" comment_lines)
string(REGEX REPLACE "^ " "" comment_lines "${comment_lines}")

set(BIBLE_TEXT_PARAGRAPH "
Files: bible.mdb
Copyright: ${copyright}
License: ${short}
${text_lines} .
${licence_lines}Comment: ${comment_lines}")
set(UPSTREAM_CONTACT "${CONTACT}")
set(UPSTREAM_SOURCE "${SOURCE}")
file(READ "${TEMPLATE}" template)
string(CONFIGURE "${template}" content @ONLY)
file(WRITE "${OUTPUT}.part" "${content}")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
