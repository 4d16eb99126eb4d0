# The tools test runs the built particle preview (the monkey and autoplay come with proof.cmake).
if(TARGET particle-preview AND TARGET e2e_tests)
    add_dependencies(e2e_tests particle-preview)
endif()
