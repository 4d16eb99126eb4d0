# The command-line tests run the built bramblewick program.
if(TARGET bramblewick AND TARGET e2e_tests)
    add_dependencies(e2e_tests bramblewick)
endif()
