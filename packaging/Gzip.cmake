# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later

# cmake -DINPUT=file -DOUTPUT=file.gz -P Gzip.cmake
# Compresses as Debian wants documentation compressed: best compression, no file name and no time
# stamp in the header, so the same input always gives the same bytes.
find_program(GZIP gzip REQUIRED)
execute_process(COMMAND "${GZIP}" -9 -n -c "${INPUT}" OUTPUT_FILE "${OUTPUT}.part" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE "${OUTPUT}.part")
  message(FATAL_ERROR "gzip failed on ${INPUT}")
endif()
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
