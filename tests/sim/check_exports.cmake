# Fails unless the library exports exactly the instrument library's entry
# points and the simulator's control API.
#   cmake -DLIBRARY=<path> -P check_exports.cmake
set(expected
  SimAdvanceTime SimGetState SimLoadScene SimLoadSceneText SimPlayRemaining SimReadEeprom SimReset
  SimSceneTime SimSetEepromFile SimSetFault SimSetInstant SimSetProbePosition
  SimSwitchTransmitter
  UsbDevicePresent UsbGetError UsbI2CReadByte UsbI2CWriteByte UsbI2CWriteBytes UsbInit
  UsbParIn UsbParInit UsbParOut UsbParSetTimeout UsbSetIODir UsbSetIOState UsbSetPortDir)
execute_process(COMMAND nm -D --defined-only "${LIBRARY}"
  OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(exported)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^.* " "" name "${line}")
  list(APPEND exported "${name}")
endforeach()
list(SORT exported)
list(SORT expected)
if(NOT exported STREQUAL expected)
  message(FATAL_ERROR "exported: ${exported}\nexpected: ${expected}")
endif()
message(STATUS "exports OK")
