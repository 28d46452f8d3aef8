# The file transfer tool's Wine suite, and the stand-in picture viewer it copies as view.exe.
add_executable(fake_view WIN32 ${CMAKE_CURRENT_SOURCE_DIR}/fake_view.cpp)
target_link_libraries(fake_view PRIVATE qb_options qb_common_win)

qb_wine_test(sendfile_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/sendfile_test.cpp
             LIBS qb_wine_support)
add_dependencies(sendfile_test fake_view)
