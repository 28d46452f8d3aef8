# The address book editor's real exe under Wine, with the stand-in messenger that Exit starts.
qb_wine_test(bookedit_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bookedit_test.cpp
             LIBS qb_wine_support)
add_dependencies(bookedit_test fake_quibbly)
