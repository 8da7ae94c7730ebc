# Fails when a source file includes "<folder>/..." from a src folder its own folder's target does
# not depend on, or when a target depends on a folder that is not below it in ESTEIRA_LAYERS.
# Run by ctest as: cmake -DESTEIRA_SOURCE_DIR=<src> -DLAYERING_FILE=<dependencies.cmake> -P this
cmake_minimum_required(VERSION 3.25)
if(NOT ESTEIRA_SOURCE_DIR OR NOT EXISTS "${LAYERING_FILE}")
  message(FATAL_ERROR "usage: cmake -DESTEIRA_SOURCE_DIR=<dir> -DLAYERING_FILE=<file> -P CheckLayering.cmake")
endif()
include(${LAYERING_FILE})
list(JOIN ESTEIRA_LAYERS " " order_text)

# The layer of a folder: src/<x> is x, every program under apps/ is "apps".
function(layer_of dir out)
  if(dir MATCHES "^src/(.+)$")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    set(${out} apps PARENT_SCOPE)
  endif()
endfunction()

# Folders that may be included as "<folder>/...".
set(libraries)
foreach(dir IN LISTS LAYERING_UNITS)
  if(dir MATCHES "^src/(.+)$")
    list(APPEND libraries ${CMAKE_MATCH_1})
  endif()
endforeach()

set(problems)
set(files_checked 0)
foreach(dir IN LISTS LAYERING_UNITS)
  layer_of(${dir} layer)
  set(target ${LAYERING_TARGET_${dir}})
  if(NOT LAYERING_KNOWN_${dir})
    list(APPEND problems "${dir} has a CMakeLists.txt but defines no target ${target}")
    continue()
  endif()
  list(FIND ESTEIRA_LAYERS ${layer} rank)
  if(rank EQUAL -1)
    list(APPEND problems "${dir} has no place in ESTEIRA_LAYERS (cmake/Layering.cmake)")
    continue()
  endif()

  # Declared dependencies must point down the layers.
  foreach(dep IN LISTS LAYERING_DIRECT_${dir})
    layer_of(${dep} dep_layer)
    list(FIND ESTEIRA_LAYERS ${dep_layer} dep_rank)
    if(dep_rank EQUAL -1 OR NOT dep_rank LESS rank)
      list(APPEND problems "${target} links ${LAYERING_TARGET_${dep}}, but ${dep} is not below ${dir} in the layer order (${order_text})")
    endif()
  endforeach()

  # Allowed "<folder>/..." includes: the folder itself and what its target depends on.
  set(allowed ${layer})
  foreach(dep IN LISTS LAYERING_ALL_${dir})
    layer_of(${dep} dep_layer)
    list(APPEND allowed ${dep_layer})
  endforeach()

  file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE ${ESTEIRA_SOURCE_DIR}
       ${ESTEIRA_SOURCE_DIR}/${dir}/*.h ${ESTEIRA_SOURCE_DIR}/${dir}/*.hpp
       ${ESTEIRA_SOURCE_DIR}/${dir}/*.cpp ${ESTEIRA_SOURCE_DIR}/${dir}/*.cc)
  list(SORT sources)
  foreach(source IN LISTS sources)
    math(EXPR files_checked "${files_checked} + 1")
    file(STRINGS ${ESTEIRA_SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS includes)
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([\"<](\\.\\./)*([A-Za-z0-9_]+)/[^\">]*[\">])")
        continue()
      endif()
      set(included ${CMAKE_MATCH_1})
      set(folder ${CMAKE_MATCH_3})
      if(folder IN_LIST libraries AND NOT folder IN_LIST allowed)
        list(APPEND problems "${source} includes ${included}, but ${target} does not depend on esteira_${folder}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(LENGTH problems count)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "layering: ${count} problem(s):\n  ${text}\n"
                      "Include only from folders the target links (src/*/CMakeLists.txt), "
                      "and link only folders below it in: ${order_text}")
endif()
if(files_checked EQUAL 0)
  message(FATAL_ERROR "layering: no source files found under ${ESTEIRA_SOURCE_DIR}")
endif()
message(STATUS "layering: ${files_checked} files include only from folders their target depends on")
