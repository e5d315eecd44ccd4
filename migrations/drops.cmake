# Records the chain's model into OUTPUT with the runner DBMIG, and takes it only where two records say the same: a
# recorder that met less on a busy machine fails the build rather than leave a model that says less.
#
# A release may take a date from the day it runs (22.2.1 starts its new incidence on the first of the month), so two
# records made on either side of the first of a month differ there without either saying less. Where the first two
# differ, a third record is made and must agree with the second: both are of one month, unless the build has straddled
# two firsts of a month, and a recorder that met less on one record still fails the build where it does so again.

function(record into)
  execute_process(COMMAND ${DBMIG} drops ${into} RESULT_VARIABLE failed)
  if(failed)
    file(REMOVE ${OUTPUT}.first ${OUTPUT}.again)
    message(FATAL_ERROR "dbmig drops failed (${failed}): no model was written")
  endif()
endfunction()

function(same first second result)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${first} ${second} RESULT_VARIABLE differ)
  if(differ)
    set(${result} FALSE PARENT_SCOPE)
  else()
    set(${result} TRUE PARENT_SCOPE)
  endif()
endfunction()

file(REMOVE ${OUTPUT}.differed)
record(${OUTPUT}.first)
record(${OUTPUT}.again)
same(${OUTPUT}.first ${OUTPUT}.again agree)
if(NOT agree)
  # The first record is kept beside the model, so that what the records differed in can be read after the build.
  file(RENAME ${OUTPUT}.first ${OUTPUT}.differed)
  message(STATUS "The two records of the chain's model differ (the first is kept as ${OUTPUT}.differed); recording "
                 "it a third time")
  record(${OUTPUT}.first)
  same(${OUTPUT}.first ${OUTPUT}.again agree)
  if(NOT agree)
    file(REMOVE ${OUTPUT}.first ${OUTPUT}.again)
    message(FATAL_ERROR "Three records of the chain's model did not agree: the recorder met less in one of them")
  endif()
endif()
file(RENAME ${OUTPUT}.first ${OUTPUT})
file(REMOVE ${OUTPUT}.again)
