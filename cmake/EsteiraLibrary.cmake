# One library per source folder; sources are picked up from the folder so that adding a file
# needs no edit here.
function(esteira_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;GLOBS" ${ARGN})
  if(NOT ARG_GLOBS)
    set(ARG_GLOBS *.cpp *.h)
  endif()
  set(patterns)
  foreach(g IN LISTS ARG_GLOBS)
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${g})
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  set(cpp_sources ${sources})
  list(FILTER cpp_sources INCLUDE REGEX "\\.cpp$")
  if(NOT cpp_sources)
    # A folder whose code has not been written yet still yields a library.
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${empty} "")
    list(APPEND sources ${empty})
  endif()
  add_library(${name} ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  esteira_warnings(${name})
  # No <name>_EXPORTS macro: nothing reads it, and it would keep the libraries from sharing
  # their precompiled headers.
  set_target_properties(${name} PROPERTIES DEFINE_SYMBOL "")
  # Every library but the OPC client stand-in (one file) reaches Qt through its dependencies.
  if(ARG_DEPS)
    esteira_precompile(${name} LIBRARY)
  endif()
endfunction()

# Headers that nearly every file reads, compiled once and shared: parsing Qt and GoogleTest took
# most of the build time. The first target of a kind compiles them and the others of that kind
# reuse its copy, which the compiler accepts only with the same flags, and with no macro defined
# on one side alone that these headers read (it warns and parses them itself otherwise).
set(ESTEIRA_PCH_LIBRARY <algorithm> <atomic> <chrono> <functional> <map> <memory> <mutex> <optional>
    <stdexcept> <string> <vector> <QByteArray> <QDateTime> <QDir> <QFile> <QObject> <QString>
    <QStringList> <QTimer> <QVariant> <QWidget>)
set(ESTEIRA_PCH_PROGRAM ${ESTEIRA_PCH_LIBRARY})
set(ESTEIRA_PCH_TEST ${ESTEIRA_PCH_LIBRARY} <gtest/gtest.h>)
# kind: LIBRARY (the shared libraries over Qt), PROGRAM or TEST (the test programs).
function(esteira_precompile target kind)
  get_property(holder GLOBAL PROPERTY ESTEIRA_PCH_HOLDER_${kind})
  if(holder)
    target_precompile_headers(${target} REUSE_FROM ${holder})
  else()
    set_property(GLOBAL PROPERTY ESTEIRA_PCH_HOLDER_${kind} ${target})
    target_precompile_headers(${target} PRIVATE ${ESTEIRA_PCH_${kind}})
  endif()
endfunction()
