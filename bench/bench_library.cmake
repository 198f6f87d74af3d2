# SPDX-License-Identifier: GPL-3.0-or-later
# The tone library: importing 1,000 project files, search as you type, the first page of rows
# in each sort order over 100,000 tones, and (with the editor's windows) the Library window.
if(TARGET vimbal_library)
  add_executable(library_bench ${CMAKE_CURRENT_LIST_DIR}/library_bench.cpp)
  target_link_libraries(library_bench PRIVATE vimbal_library benchmark::benchmark)
  if(TARGET vimbal_windows AND TARGET vimbal_mainwindow)
    target_compile_definitions(library_bench PRIVATE VIMBAL_BENCH_LIBRARY_WINDOW)
    target_link_libraries(library_bench PRIVATE vimbal_windows vimbal_mainwindow Qt6::Test)
  endif()
endif()
