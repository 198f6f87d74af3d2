# SPDX-License-Identifier: GPL-3.0-or-later
# The line-rate figures of the transfers, default and strict timing side by side: Connect to
# ready, `vimbal backup`, `vimbal restore` with its backup.
if(TARGET vimbal_windows AND TARGET vimbal_cli AND TARGET vimbal_sim)
  add_executable(transfer_timing_bench ${CMAKE_CURRENT_LIST_DIR}/transfer_timing_bench.cpp)
  target_link_libraries(transfer_timing_bench PRIVATE vimbal_windows vimbal_mainwindow vimbal_cli
                        vimbal_sim Qt6::Test benchmark::benchmark)
endif()
