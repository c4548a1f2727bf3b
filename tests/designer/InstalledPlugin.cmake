# Installs the library's part of the build (the Library and Development components) into a
# scratch prefix and runs the Designer tests against the plugin installed there.
#   cmake -D NERILO_BUILD_DIR=... -D NERILO_PLUGIN_DIR=... -D NERILO_PLUGIN_NAME=...
#         -D NERILO_DESIGNER_TESTS=... -P InstalledPlugin.cmake

set(temp "$ENV{TMPDIR}")
if(NOT temp)
  set(temp /tmp)
endif()
string(RANDOM LENGTH 10 suffix)
set(prefix "${temp}/nerilo-designer-${suffix}")

# The plugin loads the library from the same prefix.
foreach(component Library Development)
  execute_process(COMMAND ${CMAKE_COMMAND} --install "${NERILO_BUILD_DIR}" --prefix "${prefix}"
                          --component ${component}
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    file(REMOVE_RECURSE "${prefix}")
    message(FATAL_ERROR "Install of ${component} failed (${result}):\n${errors}")
  endif()
endforeach()
set(plugin "${prefix}/${NERILO_PLUGIN_DIR}/${NERILO_PLUGIN_NAME}")
if(NOT EXISTS "${plugin}")
  file(REMOVE_RECURSE "${prefix}")
  message(FATAL_ERROR "The install has no ${NERILO_PLUGIN_DIR}/${NERILO_PLUGIN_NAME}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E env "NERILO_DESIGNER_PLUGIN=${plugin}"
                        "${NERILO_DESIGNER_TESTS}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
file(REMOVE_RECURSE "${prefix}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The Designer tests failed on the installed plugin (${result}):\n"
                      "${output}${errors}")
endif()
message(STATUS "The Designer tests passed on the installed ${NERILO_PLUGIN_DIR}/${NERILO_PLUGIN_NAME}")
