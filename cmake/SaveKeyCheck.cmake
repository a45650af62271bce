# The development cipher pair of the save store and the check of whether a build may carry it. The
# pair is public (it is in this repository), so saves written under it protect nothing: a build that
# is not a test build is warned, and a package build for players refuses it. Run alone as a script
# (cmake -DOREFIELD_SAVE_KEY=... -DOREFIELD_SAVE_IV=... -DOREFIELD_TEST_BUILD=... -DOREFIELD_PLAYER_PACKAGE=... -P)
# it checks the values it is given.
set(OREFIELD_DEV_SAVE_KEY "DB1NnfF06tKHzOfuH2BYQXCiNiBE9LwE")
set(OREFIELD_DEV_SAVE_IV "JH1NUh65ZHUVf/7+aDGIkA==")

function(orefield_check_save_key)
  if(OREFIELD_PLAYER_PACKAGE AND OREFIELD_TEST_BUILD)
    message(FATAL_ERROR "OREFIELD_PLAYER_PACKAGE is a package for players: it cannot be a test build (set OREFIELD_TEST_BUILD=OFF)")
  endif()
  if("${OREFIELD_SAVE_KEY}" STREQUAL "${OREFIELD_DEV_SAVE_KEY}" OR "${OREFIELD_SAVE_IV}" STREQUAL "${OREFIELD_DEV_SAVE_IV}")
    if(OREFIELD_PLAYER_PACKAGE)
      message(FATAL_ERROR "OREFIELD_PLAYER_PACKAGE refuses the development save key or IV: set OREFIELD_SAVE_KEY and OREFIELD_SAVE_IV to your own values")
    elseif(NOT OREFIELD_TEST_BUILD)
      message(WARNING "This build is not a test build but carries the development save key or IV: set OREFIELD_SAVE_KEY and OREFIELD_SAVE_IV before it reaches players")
    endif()
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  orefield_check_save_key()
  message(STATUS "save key settings accepted")
endif()
