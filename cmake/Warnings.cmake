# Warnings every target of ours builds with; CI turns them into errors.
add_library(orefield_warnings INTERFACE)
target_compile_options(orefield_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(OREFIELD_WERROR)
  target_compile_options(orefield_warnings INTERFACE -Werror)
endif()
# Shadowing and silent narrowing, linked privately by every product library, the test harness, the
# test executables and the benchmarks.
add_library(orefield_strict_warnings INTERFACE)
target_compile_options(orefield_strict_warnings INTERFACE -Wshadow -Wconversion -Wsign-conversion)
