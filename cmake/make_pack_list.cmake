# Writes the file list of an asset pack: a JSON array with one entry per file,
# {"bytes": size, "md5": 32 lower-case hex digits, "name": path inside the pack}.
# Usage: cmake -DPACK_DIR=<folder> -DOUTPUT=<list file> -P make_pack_list.cmake
if(NOT PACK_DIR OR NOT OUTPUT)
  message(FATAL_ERROR "make_pack_list: PACK_DIR and OUTPUT are required")
endif()
if(NOT IS_DIRECTORY "${PACK_DIR}")
  message(FATAL_ERROR "make_pack_list: no pack folder at ${PACK_DIR}")
endif()

file(GLOB_RECURSE files RELATIVE "${PACK_DIR}" LIST_DIRECTORIES false "${PACK_DIR}/*")
list(SORT files)
set(entries "")
foreach(name ${files})
  file(SIZE "${PACK_DIR}/${name}" bytes)
  file(MD5 "${PACK_DIR}/${name}" md5)
  string(REPLACE "\\" "\\\\" escaped "${name}")
  string(REPLACE "\"" "\\\"" escaped "${escaped}")
  list(APPEND entries "  {\"bytes\": ${bytes}, \"md5\": \"${md5}\", \"name\": \"${escaped}\"}")
endforeach()
list(JOIN entries ",\n" body)
file(WRITE "${OUTPUT}.tmp" "[\n${body}\n]\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
