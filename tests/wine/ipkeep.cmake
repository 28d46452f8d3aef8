# The dynamic-DNS updater's real exe under Wine, against loopback address and provider servers.
qb_wine_test(ipkeep_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ipkeep_test.cpp
             ${PROJECT_SOURCE_DIR}/tests/unit/fakes/fake_http_server.cpp
             LIBS qb_wine_support qb_common wsock32)
target_include_directories(ipkeep_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/unit)

# The Win32 helpers behind the updater's timers and view updates.
qb_wine_test(ipkeep_timer_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ipkeep_timer_test.cpp
             LIBS qb_common_win winmm)
