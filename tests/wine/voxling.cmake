# The voice program's real exe under Wine: first start, settings, one copy per port, the tray,
# and two copies calling each other on loopback ports of their own.
qb_wine_test(voxling_test OWN_HOST voxling_port SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/voxling_test.cpp
             ${PROJECT_SOURCE_DIR}/tests/unit/fakes/fake_http_server.cpp
             LIBS qb_wine_support qb_voxling qb_common wsock32 comctl32 shell32)
target_include_directories(voxling_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/unit)
# Only this suite starts the program on its fixed default port (the first-start test).

# Two copies on two test hosts (network namespaces; root only) with the native directory server
# from the native tree beside this one (skipped when it is not built).
add_test(NAME voxling_two_hosts
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/voxling_two_hosts_test.sh ${CMAKE_BINARY_DIR})
set_tests_properties(voxling_two_hosts PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
