# SPDX-License-Identifier: GPL-3.0-or-later
# Encode and decode of a 32512-byte project image.
if(TARGET vimbal_catalogue)
  add_executable(lzss_bench ${CMAKE_CURRENT_LIST_DIR}/lzss_bench.cpp)
  target_link_libraries(lzss_bench PRIVATE vimbal_model vimbal_catalogue benchmark::benchmark)
endif()
