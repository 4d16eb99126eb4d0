# Builds TARGET in BINARY_DIR and passes only when the build fails for the reason given
# (EXPECT, a regular expression the build output must match): a layering probe that must not
# compile.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} --target ${TARGET}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(result EQUAL 0)
    message(FATAL_ERROR "${TARGET} built, but it must not:\n${out}")
endif()
if(NOT out MATCHES "${EXPECT}")
    message(FATAL_ERROR "${TARGET} failed for another reason than expected (${EXPECT}):\n${out}")
endif()
message(STATUS "${TARGET} does not build, as it must not")
