# cmake -DBINARY=<program> -DREADELF=<readelf> -P sem_qt.cmake
# Fails when the program names a Qt library among the ones it needs.
execute_process(COMMAND ${READELF} -d ${BINARY} OUTPUT_VARIABLE _dyn RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "readelf could not read ${BINARY}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*" _needed "${_dyn}")
foreach(_l IN LISTS _needed)
  message(STATUS "${_l}")
  if(_l MATCHES "libQt")
    message(FATAL_ERROR "${BINARY} needs Qt: ${_l}")
  endif()
endforeach()
