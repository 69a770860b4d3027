# Turns a UTF-8 text with LF line ends into the system's form: CP932 with CR LF.
#   cmake -DIN=<utf-8 file> -DOUT=<cp932 file> -P TextToCp932.cmake
# glibc's iconv "CP932" is the codec of the platform layer (not "SHIFT_JIS").
file(READ "${IN}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}.crlf" "${text}")
execute_process(COMMAND iconv -f UTF-8 -t CP932 "${OUT}.crlf" OUTPUT_FILE "${OUT}" RESULT_VARIABLE result)
file(REMOVE "${OUT}.crlf")
if(NOT result EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "${IN} has text that CP932 cannot hold")
endif()
