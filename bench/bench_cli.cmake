# SPDX-License-Identifier: GPL-3.0-or-later
# `vimbal backup` against the simulated instrument, with the production line timing.
if(TARGET vimbal_cli AND TARGET vimbal_sim)
  add_executable(cli_backup_bench ${CMAKE_CURRENT_LIST_DIR}/cli_backup_bench.cpp)
  target_link_libraries(cli_backup_bench PRIVATE vimbal_cli vimbal_sim benchmark::benchmark)
endif()
