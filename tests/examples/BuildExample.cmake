# Installs the library's part of the build (the Library and Development components) into a
# scratch prefix, checks that it installs exactly the headers of installed-headers.txt, that none
# of them reads a build option or declares anything outside the library's namespace, and that its
# shared library exports nothing else; compiles each header alone against the install; copies
# the example to a scratch folder, configures and builds it there with the prefix as
# CMAKE_PREFIX_PATH, and runs it once offscreen. With NERILO_PLUGIN_DIR
# (where the Designer plugin lies under the prefix) and NERILO_FORM, it builds the form loader
# the same way and loads the form through the installed plugin.
# It also builds a dialog from the Designer form NERILO_DIALOG_FORM through uic and runs it, under
# NERILO_VALGRIND too where that is given.
#   cmake -D NERILO_BUILD_DIR=... -D NERILO_EXAMPLES_DIR=... -D NERILO_GENERATOR=...
#         -D NERILO_CXX_COMPILER=... -D NERILO_LIBDIR=... -D NERILO_DIALOG_FORM=...
#         [-D NERILO_VALGRIND=...] [-D NERILO_PLUGIN_DIR=... -D NERILO_FORM=...]
#         -P BuildExample.cmake

set(temp "$ENV{TMPDIR}")
if(NOT temp)
  set(temp /tmp)
endif()
string(RANDOM LENGTH 10 suffix)
set(scratch "${temp}/nerilo-example-${suffix}")
set(prefix "${scratch}/prefix")
file(MAKE_DIRECTORY "${scratch}")

function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output
                  ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    file(REMOVE_RECURSE "${scratch}")
    message(FATAL_ERROR "${what} failed (${result}):\n${output}${errors}")
  endif()
  set(step_output "${output}" PARENT_SCOPE)
endfunction()

# What a developer installs: the library and the files that build on it.
foreach(component Library Development)
  run_step("Install of ${component}" ${CMAKE_COMMAND} --install "${NERILO_BUILD_DIR}"
           --prefix "${prefix}" --component ${component})
endforeach()
# The headers installed are exactly the listed ones, none of them reading a build option.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/installed-headers.txt" expected REGEX "^[^#]")
file(GLOB_RECURSE installed RELATIVE "${prefix}/include/nerilo" "${prefix}/include/nerilo/*")
list(SORT expected)
list(SORT installed)
if(NOT installed STREQUAL expected)
  set(extra ${installed})
  list(REMOVE_ITEM extra ${expected})
  set(missing ${expected})
  list(REMOVE_ITEM missing ${installed})
  file(REMOVE_RECURSE "${scratch}")
  message(FATAL_ERROR "The installed headers differ from installed-headers.txt: installed but "
                      "not listed: ${extra}; listed but not installed: ${missing}")
endif()
foreach(header IN LISTS installed)
  file(STRINGS "${prefix}/include/nerilo/${header}" conditions REGEX "^#[ ]*(if|elif).*NERILO_")
  if(conditions)
    file(REMOVE_RECURSE "${scratch}")
    message(FATAL_ERROR "${header} depends on a build option: ${conditions}")
  endif()
endforeach()

# A program's own Random, Sleep or Exception must not clash with the library's.
find_program(python3 NAMES python3 REQUIRED)
run_step("Looking for names outside the namespace" "${python3}"
         "${CMAKE_CURRENT_LIST_DIR}/global_names.py" "${prefix}/include/nerilo")

# One shared library with a versioned name, which a program and the Designer plugin share.
set(library "${prefix}/${NERILO_LIBDIR}/libnerilo-controls.so.0")
if(NOT EXISTS "${library}")
  file(REMOVE_RECURSE "${scratch}")
  message(FATAL_ERROR "The install has no ${NERILO_LIBDIR}/libnerilo-controls.so.0")
endif()
run_step("Looking at the library's exports" "${python3}"
         "${CMAKE_CURRENT_LIST_DIR}/library_exports.py" "${library}" libnerilo-controls.so.0)

# A project of its own, copied away from the source tree; neither sets a C++ standard.
function(build_against_the_install what source build)
  cmake_parse_arguments(ARG "" "" "CONFIGURE_ARGUMENTS" ${ARGN})
  file(COPY "${source}/" ${ARG_UNPARSED_ARGUMENTS} DESTINATION "${scratch}/${build}-source")
  run_step("Configuring ${what}" ${CMAKE_COMMAND} -S "${scratch}/${build}-source"
           -B "${scratch}/${build}" -G "${NERILO_GENERATOR}"
           -D "CMAKE_CXX_COMPILER=${NERILO_CXX_COMPILER}" -D CMAKE_BUILD_TYPE=Release
           -D "CMAKE_PREFIX_PATH=${prefix}" ${ARG_CONFIGURE_ARGUMENTS})
  run_step("Building ${what}" ${CMAKE_COMMAND} --build "${scratch}/${build}")
endfunction()

if(NERILO_PLUGIN_DIR)
  build_against_the_install("the form loader" "${CMAKE_CURRENT_LIST_DIR}/form" form)
  # Found by its class: the plugin made the spin edit from the program's own library.
  run_step("Loading the form" ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
           "${scratch}/form/load-form" "${NERILO_FORM}" "${prefix}/${NERILO_PLUGIN_DIR}")
  string(STRIP "${step_output}" loaded)
  if(NOT loaded STREQUAL "densityEdit 7.5")
    file(REMOVE_RECURSE "${scratch}")
    message(FATAL_ERROR "The form loader printed \"${loaded}\"")
  endif()
  message(STATUS "The form loader printed \"${loaded}\"")
endif()

# The dialog of a Designer form through the code uic writes: laid out at two sizes, one signal a
# change, the wheel only over the focused edit, Escape through a locked editor, a deleteLater.
build_against_the_install("the dialog" "${CMAKE_CURRENT_LIST_DIR}/dialog" dialog
                          "${NERILO_DIALOG_FORM}")
run_step("Running the dialog" ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
         "${scratch}/dialog/dialog-form")
message(STATUS "The dialog printed:\n${step_output}")
if(NERILO_VALGRIND)
  run_step("Running the dialog under valgrind" ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
           "${NERILO_VALGRIND}" --quiet --error-exitcode=1 --errors-for-leak-kinds=none
           "${scratch}/dialog/dialog-form")
endif()

# Every installed header alone, and a program of them all.
string(REPLACE ";" "," header_list "${installed}")
build_against_the_install("the headers one by one" "${CMAKE_CURRENT_LIST_DIR}/headers" headers
                          CONFIGURE_ARGUMENTS "-DNERILO_HEADERS=${header_list}")
run_step("Running the program of the headers" "${scratch}/headers/headers-alone")

build_against_the_install("the example" "${NERILO_EXAMPLES_DIR}" build)

# The spin edits load their drop glyphs from the library's resources as they are made: a
# missing resource ends the program with an exception before it prints.
run_step("Running the example" ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
         "${scratch}/build/spin-edit-example" --quit-after-show)
file(REMOVE_RECURSE "${scratch}")
string(STRIP "${step_output}" printed)
if(NOT printed STREQUAL "Length 12.5 cm, angle 45")
  message(FATAL_ERROR "The example printed \"${printed}\"")
endif()
message(STATUS "The example printed \"${printed}\"")
