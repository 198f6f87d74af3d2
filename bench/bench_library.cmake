# SPDX-License-Identifier: GPL-3.0-or-later
# The tone library: importing 1,000 project files, search as you type and the first page of
# rows over 100,000 tones.
if(TARGET vimbal_library)
  add_executable(library_bench ${CMAKE_CURRENT_LIST_DIR}/library_bench.cpp)
  target_link_libraries(library_bench PRIVATE vimbal_library benchmark::benchmark)
endif()
