# Each src/ folder is one library whose public include path holds only its own folder
# (reached as <folder>/file.h) plus what it links. A layer that includes a header of a
# layer above it therefore fails to compile.
function(motostreet_layer name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPS;SYSTEM_DEPS" ${ARGN})
  set(inc "${CMAKE_BINARY_DIR}/layer_include/${name}")
  file(MAKE_DIRECTORY "${inc}")
  file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${inc}/${name}" SYMBOLIC)
  if(L_SOURCES)
    add_library(${name} STATIC ${L_SOURCES})
    target_include_directories(${name} PUBLIC "${inc}")
    target_link_libraries(${name} PUBLIC ${L_DEPS} ${L_SYSTEM_DEPS})
  else()
    # A layer with no sources yet: headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${inc}")
    target_link_libraries(${name} INTERFACE ${L_DEPS} ${L_SYSTEM_DEPS})
  endif()
endfunction()

# One folder of src/engine as its own library (src/engine/CMakeLists.txt). The include root
# is layer_include/engine_<part>/engine/<part> -> the folder; for core, the folder's own
# headers are linked one by one into layer_include/engine_core/engine/, so that core cannot
# reach a part's folder through it.
function(motostreet_engine_part part)
  cmake_parse_arguments(P "" "" "DEPS;SYSTEM_DEPS" ${ARGN})
  set(target engine_${part})
  set(inc "${CMAKE_BINARY_DIR}/layer_include/${target}")
  if(part STREQUAL "core")
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    file(GLOB headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    file(REMOVE_RECURSE "${inc}")  # a header removed from core must not stay reachable
    file(MAKE_DIRECTORY "${inc}/engine")
    foreach(header ${headers})
      get_filename_component(header_name "${header}" NAME)
      file(CREATE_LINK "${header}" "${inc}/engine/${header_name}" SYMBOLIC)
    endforeach()
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${part}/*.cpp")
    file(MAKE_DIRECTORY "${inc}/engine")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}/${part}" "${inc}/engine/${part}" SYMBOLIC)
  endif()
  if(NOT sources)
    message(FATAL_ERROR "engine part '${part}' has no sources in ${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${inc}")
  target_link_libraries(${target} PUBLIC ${P_DEPS} ${P_SYSTEM_DEPS})
  set_property(DIRECTORY APPEND PROPERTY motostreet_engine_sources ${sources})
endfunction()

# Stops the configure step on an engine source that no part compiles (a new folder that was
# not listed would otherwise be left out of the build without a word).
function(motostreet_engine_check_parts)
  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  get_property(placed DIRECTORY PROPERTY motostreet_engine_sources)
  list(REMOVE_ITEM all_sources ${placed})
  if(all_sources)
    list(JOIN all_sources "\n  " unplaced)
    message(FATAL_ERROR "these engine sources belong to no engine part; list their folder "
                        "in src/engine/CMakeLists.txt:\n  ${unplaced}")
  endif()
endfunction()
