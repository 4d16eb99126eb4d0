# The window tests under a private Xvfb (test_window_xvfb.cpp) talk to the X server themselves:
# they close the window as its close button does, answer the message box and read the pixels
# the server shows.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
target_link_libraries(e2e_tests PRIVATE PkgConfig::X11)
