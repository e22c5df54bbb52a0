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
