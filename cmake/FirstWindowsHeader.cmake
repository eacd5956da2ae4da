# Writes FirstWindows.h, the table of cmake/first-windows.txt as a C++ string, into the folder
# OUT_DIR: the table that the build states the exe's header from, built into tests/exe as text.
# Included by tests/exe/CMakeLists.txt, and run with `cmake -DOUT_DIR=... -P` by check-tidy.sh.
get_filename_component(first_windows ${CMAKE_CURRENT_LIST_DIR}/first-windows.txt ABSOLUTE)
file(READ ${first_windows} table)
file(CONFIGURE OUTPUT ${OUT_DIR}/FirstWindows.h
     CONTENT "// From cmake/first-windows.txt.\nconstexpr const char kFirstWindowsTable[] = R\"table(${table})table\";\n")
