# SPDX-License-Identifier: GPL-3.0-or-later
# Per-command cost of the protocol against the simulated instrument on a pseudo-terminal.
if(TARGET vimbal_protocol AND TARGET vimbal_sim)
  add_executable(protocol_bench ${CMAKE_CURRENT_LIST_DIR}/protocol_bench.cpp)
  target_link_libraries(protocol_bench PRIVATE vimbal_protocol vimbal_sim benchmark::benchmark)
endif()
