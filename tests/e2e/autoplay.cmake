# The autoplay end-to-end test runs the built autoplay program.
if(TARGET autoplay AND TARGET e2e_tests)
    add_dependencies(e2e_tests autoplay)
endif()
