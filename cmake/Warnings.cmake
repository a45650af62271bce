# Warnings every target of ours builds with; CI turns them into errors.
add_library(orefield_warnings INTERFACE)
target_compile_options(orefield_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(OREFIELD_WERROR)
  target_compile_options(orefield_warnings INTERFACE -Werror)
endif()
