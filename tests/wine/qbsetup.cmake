# The installer's real exe under Wine; its files are checked against the programs beside the
# suite, the committed texts and the files the build made for it.
qb_wine_test(qbsetup_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/qbsetup_test.cpp
             LIBS qb_wine_support ole32 uuid shell32)
qb_test_paths(qbsetup_test QB_SETUP_RES ${PROJECT_SOURCE_DIR}/qbsetup/res
              QB_SETUP_MADE ${CMAKE_BINARY_DIR}/qbsetup/payload)
add_dependencies(qbsetup_test qbsetup fake_quibbly)
