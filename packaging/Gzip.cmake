# cmake -D GZIP=... -D IN=... -D OUT=... -P Gzip.cmake
# Compresses as Debian wants it: best compression, and no file name or time stamp inside, so that
# two builds of the same text give the same bytes.
get_filename_component(dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
execute_process(COMMAND ${GZIP} -9nc ${IN} OUTPUT_FILE ${OUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "gzip ${IN} failed: ${result}")
endif()
