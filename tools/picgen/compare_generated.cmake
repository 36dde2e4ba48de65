# Fails unless the folder picgen drew into (draw_pictures.cmake) holds
# exactly the committed files of RESOURCES, byte for byte.
#   cmake -DRESOURCES=... -DWORK=... -P compare_generated.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT EXISTS ${WORK})
  message(FATAL_ERROR "nothing drawn into ${WORK}")
endif()

file(GLOB_RECURSE generated RELATIVE ${WORK} ${WORK}/*)
list(SORT generated)
set(differences "")
foreach(name ${generated})
  if(NOT EXISTS ${RESOURCES}/${name})
    list(APPEND differences "${name} (not committed)")
  else()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${name}
                            ${RESOURCES}/${name} RESULT_VARIABLE same)
    if(NOT same EQUAL 0)
      list(APPEND differences "${name} (differs)")
    endif()
  endif()
endforeach()
file(GLOB_RECURSE committed RELATIVE ${RESOURCES} ${RESOURCES}/*.bmp ${RESOURCES}/*.ico
     ${RESOURCES}/*.cur)
foreach(name ${committed})
  if(NOT name IN_LIST generated)
    list(APPEND differences "${name} (no longer generated)")
  endif()
endforeach()
if(differences)
  string(REPLACE ";" "\n  " listing "${differences}")
  message(FATAL_ERROR "generated pictures differ from resources/:\n  ${listing}\n"
                      "Run picgen into resources/ and commit the result.")
endif()
list(LENGTH generated count)
message(STATUS "${count} generated files match resources/")
