# Runs picgen into an empty folder WORK, with its renderings into PICTURES.
#   cmake -DPICGEN=... -DWORK=... -DPICTURES=... -P draw_pictures.cmake
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${PICGEN} ${WORK} ${PICTURES} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "picgen failed: ${status}")
endif()
