# cmake -DBINARY=<test program> -DFILTER=<gtest filter> -DSETPRIV=<setpriv> -P sem_root.cmake
# Runs the tests that mean nothing to root (permissions, another user's
# files) as an ordinary user, so that a run as root, as in CI, does not skip
# them. The program is copied where that user may run it, and a skipped test
# fails the run: here nothing has a reason to skip.
execute_process(COMMAND id -u OUTPUT_VARIABLE _uid OUTPUT_STRIP_TRAILING_WHITESPACE)
set(_run ${BINARY})
set(_as)
if(_uid STREQUAL "0")
  if(NOT SETPRIV)
    message(FATAL_ERROR "setpriv (util-linux) is needed to run these tests without root's rights")
  endif()
  string(RANDOM LENGTH 12 _tag)
  set(_dir /tmp/pintaluz-sem-root-${_tag})
  file(MAKE_DIRECTORY ${_dir})
  file(COPY ${BINARY} DESTINATION ${_dir}
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  get_filename_component(_name ${BINARY} NAME)
  set(_run ${_dir}/${_name})
  set(_as ${SETPRIV} --reuid=65534 --regid=65534 --clear-groups --)
endif()
execute_process(COMMAND ${_as} ${_run} --gtest_filter=${FILTER} --gtest_brief=0
                OUTPUT_VARIABLE _out ERROR_VARIABLE _out RESULT_VARIABLE _rc)
if(_dir)
  file(REMOVE_RECURSE ${_dir})
endif()
message("${_out}")
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "the tests failed as an ordinary user (${_rc})")
endif()
if(_out MATCHES "\\[  SKIPPED \\]")
  message(FATAL_ERROR "a test skipped as an ordinary user")
endif()
if(NOT _out MATCHES "\\[  PASSED  \\] [1-9]")
  message(FATAL_ERROR "no test matched ${FILTER}")
endif()
