# The voice engine's sound path under Wine: the ACM codecs; then, on the real wave devices of a
# PulseAudio server of the test's own, the Recorder, a Player and two harness processes holding
# a call (that run is skipped when PulseAudio is missing).
qb_wine_test(voxling_audio_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/voxling_audio_test.cpp
             LIBS qb_wine_support qb_voxling_audio wsock32)
add_dependencies(voxling_audio_test voxling_harness)
add_test(NAME voxling_audio_call_test
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/with_pulse_audio.sh
                 wine $<TARGET_FILE:voxling_audio_test> --gtest_filter=*RealDevice*)
set_tests_properties(voxling_audio_call_test PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)

# GSM 6.10 speed through the ACM, run by hand under Wine (a benchmark, not a test).
add_executable(voxling_codec_bench ${PROJECT_SOURCE_DIR}/tests/bench/voxling_codec_bench.cpp)
target_link_libraries(voxling_codec_bench PRIVATE qb_options qb_voxling_audio)
