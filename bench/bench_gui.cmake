# SPDX-License-Identifier: GPL-3.0-or-later
# Main window timings: view refresh, start-up to a shown window, Connect to ready.
if(TARGET vimbal_windows AND TARGET vimbal_sim)
  add_executable(gui_bench ${CMAKE_CURRENT_LIST_DIR}/gui_bench.cpp)
  target_link_libraries(gui_bench PRIVATE vimbal_windows vimbal_mainwindow vimbal_sim Qt6::Test
                        benchmark::benchmark)
endif()
