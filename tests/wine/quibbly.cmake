# The messenger's suite starts this stand-in as a companion program and reads what it logged.
add_executable(fake_companion WIN32 ${CMAKE_CURRENT_SOURCE_DIR}/fake_companion.cpp)
target_link_libraries(fake_companion PRIVATE qb_options qb_common)
add_dependencies(quibbly_test fake_companion)
