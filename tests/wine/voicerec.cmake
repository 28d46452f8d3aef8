# The wave recorder's real exe under Wine, recording from a clocked PulseAudio null source that
# with_pulse_audio.sh starts (skipped when PulseAudio is not installed).
add_executable(voicerec_test ${CMAKE_CURRENT_SOURCE_DIR}/voicerec_test.cpp)
target_link_libraries(voicerec_test PRIVATE qb_options qb_driver qb_wine_support GTest::gtest_main)
add_dependencies(voicerec_test voicerec)
add_test(NAME voicerec_test
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/with_pulse_audio.sh wine $<TARGET_FILE:voicerec_test>)
set_tests_properties(voicerec_test PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
