# A library that the host loads with dlopen: every source of FOLDER, named after it, exporting EXPORTS and nothing else.
function(add_plugin)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "FOLDER" "EXPORTS")
  cmake_path(GET ARG_FOLDER FILENAME name)
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_FOLDER}/*.cpp)
  add_library(${name} MODULE ${sources})

  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}.exports)
  file(CONFIGURE OUTPUT ${script} CONTENT "{ global: ${ARG_EXPORTS}; local: *; };\n")
  set_target_properties(${name} PROPERTIES PREFIX "" LINK_DEPENDS ${script})
  target_link_options(${name} PRIVATE LINKER:--version-script=${script} LINKER:--no-undefined)
  target_link_libraries(${name} PRIVATE dbmig_host)
endfunction()
