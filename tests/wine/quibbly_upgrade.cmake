# The messenger's upgrade check: the twin that trusts the test key, a loopback upgrade server, and
# the stand-in program as the new version, signed with the test key pair when it is built.
set(test_signing_key ${PROJECT_SOURCE_DIR}/tests/unit/data/signature/test_private_key.pem)
set(signed_stand_in_sig ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/fake_quibbly.exe.sig)
add_custom_command(OUTPUT ${signed_stand_in_sig}
    COMMAND bash ${PROJECT_SOURCE_DIR}/tools/sign-release.sh sign ${test_signing_key}
            $<TARGET_FILE:fake_quibbly> ${signed_stand_in_sig}
    DEPENDS fake_quibbly ${test_signing_key}
    VERBATIM)
add_custom_target(fake_quibbly_signature DEPENDS ${signed_stand_in_sig})

qb_wine_test(quibbly_upgrade_test OWN_HOST messenger_port SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/quibbly_upgrade_test.cpp
             ${unit_dir}/fakes/fake_http_server.cpp
             LIBS qb_wine_support qb_common wsock32)
target_include_directories(quibbly_upgrade_test PRIVATE ${unit_dir})
add_dependencies(quibbly_upgrade_test quibbly_testkey fake_quibbly fake_quibbly_signature)
