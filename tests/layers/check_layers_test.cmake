# Runs the layer check on a small tree with includes across the rows and
# requires each fault to be reported with its rule, and nothing else.
execute_process(
  COMMAND ${CMAKE_COMMAND} -DROWS_FILE=${ROWS_FILE} -DSRC_DIR=${FIXTURE_DIR}/src
          -P ${CMAKE_CURRENT_LIST_DIR}/check_layers.cmake
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(text "${out}${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with includes against the rows:\n${text}")
endif()
set(expected
  "src/params/number_text.cpp includes model/: params may use common, state"
  "src/authoring/dimensions.cpp includes state/: authoring may use common, params, model"
  "src/results/result_tables.cpp includes results/draw/: results may use common, state, params"
  "src/core/run_command.cpp includes ui/: core may use common, model, state, params, results"
  "4 include(s) against the layer rows")
foreach(line ${expected})
  string(FIND "${text}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing \"${line}\" in:\n${text}")
  endif()
endforeach()
