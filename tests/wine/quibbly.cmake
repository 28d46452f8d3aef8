# The messenger's suite starts this stand-in as a companion program and reads what it logged.
add_executable(fake_companion WIN32 ${CMAKE_CURRENT_SOURCE_DIR}/fake_companion.cpp)
target_link_libraries(fake_companion PRIVATE qb_options qb_common)
add_dependencies(quibbly_test fake_companion)

# The messenger's commands: the menu walk, dialogs, registry and find.
qb_wine_test(quibbly_commands_test OWN_HOST messenger_port SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/quibbly_commands_test.cpp
             ${PROJECT_SOURCE_DIR}/tests/unit/fakes/fake_http_server.cpp
             LIBS qb_wine_support qb_common wsock32 advapi32)
target_include_directories(quibbly_commands_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/unit)
