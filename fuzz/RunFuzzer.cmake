# Runs one fuzz target for a short time, as a test: a fresh corpus folder in the build tree
# first (new inputs go there), the read-only seed folders after it when they exist.
#   cmake -DFUZZER=<program> -DCORPUS=<folder> -DSEEDS=<folder;...> -DSECONDS=<n> -P RunFuzzer.cmake
file(REMOVE_RECURSE "${CORPUS}")
file(MAKE_DIRECTORY "${CORPUS}")
set(seed_folders "")
foreach(folder IN LISTS SEEDS)
  if(IS_DIRECTORY "${folder}")
    list(APPEND seed_folders "${folder}")
  endif()
endforeach()
if(seed_folders)
  message(STATUS "Fuzzing for ${SECONDS} s with seeds from: ${seed_folders}")
else()
  message(STATUS "No seed folder found (${SEEDS}); fuzzing for ${SECONDS} s without seeds")
endif()
execute_process(
  COMMAND "${FUZZER}" -max_total_time=${SECONDS} -malloc_limit_mb=512 -rss_limit_mb=2048
          -timeout=10 -print_final_stats=1 "-artifact_prefix=${CORPUS}/../"
          "${CORPUS}" ${seed_folders}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); a reproducer is in the folder above ${CORPUS}")
endif()
