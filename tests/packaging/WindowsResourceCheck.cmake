# cmake -D RC=llvm-rc -D RC_FILE=Korvel.rc -D RES_FILE=Korvel.res -D VERSION=1.2.3.4 \
#   -P WindowsResourceCheck.cmake
# The resource compiler takes "/x" as an option, so a path such as /check/... would be read as its
# /C (code page) switch; "--" ends the options.
execute_process(COMMAND "${RC}" -no-preprocess -fo "${RES_FILE}" -- "${RC_FILE}"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${RC} could not compile ${RC_FILE}")
endif()
file(READ "${RES_FILE}" res HEX)

# Text in a compiled resource is UTF-16LE.
function(utf16 out text)
  string(HEX "${text}" hex)
  string(REGEX REPLACE "(..)" "\\100" hex "${hex}")
  set(${out} ${hex} PARENT_SCOPE)
endfunction()

function(expect what regex)
  string(REGEX MATCH "${regex}" found "${res}")
  if(NOT found)
    message(FATAL_ERROR "missing from the compiled resources: ${what}")
  endif()
endfunction()

# A 16-bit number as little-endian hex.
function(le16 out number)
  math(EXPR low "${number} % 256" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR high "${number} / 256" OUTPUT_FORMAT HEXADECIMAL)
  string(REGEX REPLACE "^0x" "" low "${low}")
  string(REGEX REPLACE "^0x" "" high "${high}")
  foreach(byte low high)
    string(LENGTH "${${byte}}" length)
    if(length EQUAL 1)
      set(${byte} "0${${byte}}")
    endif()
  endforeach()
  set(${out} "${low}${high}" PARENT_SCOPE)
endfunction()

# VS_FIXEDFILEINFO: signature 0xFEEF04BD, structure version 1.0, then file version and product
# version, each as two 32-bit words, high word first; all little-endian. A word holds two parts
# of the version, the first in its high half.
string(REPLACE "." ";" parts "${VERSION}")
set(words "")
foreach(index 1 0 3 2)
  list(GET parts ${index} part)
  le16(part_hex ${part})
  string(APPEND words "${part_hex}")
endforeach()
expect("file and product version ${VERSION}" "bd04effe00000100${words}${words}")
utf16(block "041904E3")
expect("string block Russian / 1251" "${block}")
foreach(pair "ProductName;Korvel" "FileDescription;Korvel" "FileVersion;${VERSION}"
             "ProductVersion;${VERSION}")
  list(GET pair 0 key)
  list(GET pair 1 value)
  utf16(k "${key}")
  utf16(v "${value}")
  # A value follows its key's terminating zero, padded to a 32-bit boundary.
  expect("${key} ${value}" "${k}0000(0000)?${v}0000")
endforeach()
utf16(translation "Translation")
expect("translation 0x419, 1251" "${translation}0000(0000)?1904e304")
# The icon directory: 32 x 32 and 16 x 16, 16 colours, one plane, 4 bits per pixel.
expect("32 x 32 icon in 16 colours" "2020100001000400")
expect("16 x 16 icon in 16 colours" "1010100001000400")
