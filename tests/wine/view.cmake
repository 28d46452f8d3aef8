# The picture viewer's real exe under Wine: pictures from data/ shown at their size.
qb_wine_test(view_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/view_test.cpp LIBS qb_wine_support)
qb_test_paths(view_test QB_WINE_DATA ${CMAKE_CURRENT_SOURCE_DIR}/data)
