# cmake -DSOURCE=<sources> -DWORK=<empty folder> -DCONFIGURE=<configure options, |-separated>
#       -DEXE=<Corvane.exe to compare> -DJOBS=<compilers at once> -P Reproducible.cmake
# Copies what the exe is built from into WORK/source, builds only the exe in WORK/build with
# at most JOBS compilers at once, and fails unless it is byte for byte the same as EXE.
if(NOT JOBS MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "JOBS must be the number of compilers the second build may run at once")
endif()
file(REMOVE_RECURSE ${WORK})
foreach(part CMakeLists.txt cmake packaging resources src)
  file(COPY ${SOURCE}/${part} DESTINATION ${WORK}/source)
endforeach()
string(REPLACE "|" ";" CONFIGURE "${CONFIGURE}")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK}/source -B ${WORK}/build ${CONFIGURE}
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build --target Corvane --parallel ${JOBS}
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${EXE} ${WORK}/build/Corvane.exe RESULT_VARIABLE differ)
file(SIZE ${EXE} size)
file(SHA256 ${EXE} hash)
if(differ)
  file(SHA256 ${WORK}/build/Corvane.exe other)
  message(FATAL_ERROR "${EXE} (${size} bytes, sha256 ${hash}) and ${WORK}/build/Corvane.exe (sha256 ${other}) differ")
endif()
message(STATUS "Corvane.exe built twice, the same ${size} bytes: sha256 ${hash}")
