# The layering the build enforces. Each folder under src/ is one library, esteira_<folder>, and
# apps/<name> is the program <name>. A folder may include "<other>/..." only from a folder its
# target depends on, directly or through others, and it may depend only on folders earlier in
# ESTEIRA_LAYERS. The dependencies are read from the targets themselves, so declaring a new one
# in a CMakeLists.txt is the only change it needs.
#
# Included once all libraries and programs exist: it writes what it found to the build folder
# and registers the test that scans the sources (cmake/CheckLayering.cmake).

set(ESTEIRA_LAYERS platform zpl opcclient sql plantdb database devices simulators labels dialogs station host apps)

# Folder (src/<x> or apps/<x>) -> target.
set(layering_units)
file(GLOB layering_dirs LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}
     ${PROJECT_SOURCE_DIR}/src/* ${PROJECT_SOURCE_DIR}/apps/*)
foreach(dir IN LISTS layering_dirs)
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    continue()
  endif()
  get_filename_component(leaf ${dir} NAME)
  if(dir MATCHES "^src/")
    set(target esteira_${leaf})
  else()
    set(target ${leaf})
  endif()
  list(APPEND layering_units ${dir})
  set(layering_target_${dir} ${target})
  set(layering_dir_${target} ${dir})
endforeach()

# The esteira folders a target links, directly.
function(layering_direct_deps target out)
  set(deps)
  if(TARGET ${target})
    get_target_property(libs ${target} LINK_LIBRARIES)
    foreach(lib IN LISTS libs)
      if(DEFINED layering_dir_${lib})
        list(APPEND deps ${layering_dir_${lib}})
      endif()
    endforeach()
  endif()
  set(${out} ${deps} PARENT_SCOPE)
endfunction()

set(layering_text "# Written by cmake/Layering.cmake at configure time.\n")
string(APPEND layering_text "set(ESTEIRA_LAYERS ${ESTEIRA_LAYERS})\n")
string(APPEND layering_text "set(LAYERING_UNITS ${layering_units})\n")
foreach(dir IN LISTS layering_units)
  set(target ${layering_target_${dir}})
  layering_direct_deps(${target} direct)
  # Transitive closure, breadth first.
  set(all ${direct})
  set(todo ${direct})
  while(todo)
    list(POP_FRONT todo next)
    layering_direct_deps(${layering_target_${next}} more)
    foreach(m IN LISTS more)
      if(NOT m IN_LIST all)
        list(APPEND all ${m})
        list(APPEND todo ${m})
      endif()
    endforeach()
  endwhile()
  if(TARGET ${target})
    set(known TRUE)
  else()
    set(known FALSE)
  endif()
  string(APPEND layering_text "set(LAYERING_TARGET_${dir} ${target})\n"
                              "set(LAYERING_KNOWN_${dir} ${known})\n"
                              "set(LAYERING_DIRECT_${dir} ${direct})\n"
                              "set(LAYERING_ALL_${dir} ${all})\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/layering/dependencies.cmake CONTENT "${layering_text}" @ONLY)

add_test(NAME layering
         COMMAND ${CMAKE_COMMAND} -DESTEIRA_SOURCE_DIR=${PROJECT_SOURCE_DIR}
                 -DLAYERING_FILE=${CMAKE_BINARY_DIR}/layering/dependencies.cmake
                 -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayering.cmake)
