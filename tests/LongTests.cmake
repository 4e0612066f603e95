# Read by ctest after the discovered test lists: the walk over every page of
# the desk under Xvfb takes longer than the usual five minutes on a busy
# two-core machine, so it gets a longer limit of its own.
set_tests_properties("ScreenWalkDeskXvfb.EveryTextOfEveryPageShowsWholeAndApartAtEverySize" PROPERTIES TIMEOUT 900)
