# The message catalogue goes into the library byte for byte, as the initialiser of an array.
file(READ ${folder}/mensagem.txt bytes HEX)
string(REGEX REPLACE "(..)" "'\\\\x\\1'," bytes "${bytes}")
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${release}/mensagem.inc CONTENT "${bytes}\n")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${folder}/mensagem.txt)
target_include_directories(${release} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${release})
