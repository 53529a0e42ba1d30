# Read by cpack once for each package it makes, with CPACK_GENERATOR naming that one.
# The portable zip alone gets the marker file beside the programs, which keeps their settings in
# Korvel.ini there; the installer's copy has none and keeps them per user.
if(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_INSTALLED_DIRECTORIES "${CPACK_KORVEL_PORTABLE_DIR};${CPACK_KORVEL_BINDIR}")
endif()
