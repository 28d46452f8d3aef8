# Build helpers shared by every folder of the suite.

# ccache for every compiler of both trees when it is installed. Paths below the source folder are
# hashed relative to it and the build folder is left out of the hash, so a fresh clone in another
# folder hits what an earlier clone compiled. The unit suites' precompiled header needs the
# pch_defines and include_file_* sloppiness (the header is made during the same build).
find_program(QB_CCACHE ccache)
if(QB_CCACHE AND NOT QB_NO_CCACHE)
    set(qb_launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        CCACHE_DEPEND=1 CCACHE_MAXSIZE=3G ${QB_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${qb_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${qb_launcher})
endif()

# qb_test_code(TARGET ...): marks test programs and test libraries as test code (see QB_SANITIZE).
function(qb_test_code)
    set_target_properties(${ARGN} PROPERTIES QB_TEST_CODE ON)
endfunction()

# qb_test_paths(TARGET NAME PATH ...): defines each NAME as its PATH relative to the folder the
# target's program is built in (found again at run time with BesideProgram), so that the compile
# command holds no path of this clone and a fresh clone anywhere hits the compiler cache.
function(qb_test_paths target)
    get_target_property(folder ${target} RUNTIME_OUTPUT_DIRECTORY)
    if(NOT folder)
        set(folder ${CMAKE_CURRENT_BINARY_DIR})
    endif()
    set(pairs ${ARGN})
    while(pairs)
        list(POP_FRONT pairs name path)
        file(RELATIVE_PATH relative ${folder} ${path})
        target_compile_definitions(${target} PRIVATE ${name}="${relative}")
    endwhile()
endfunction()

# Options every target of ours compiles with; googletest gets none of them.
add_library(qb_options INTERFACE)
target_compile_options(qb_options INTERFACE -Wall -Wextra -Werror)
target_include_directories(qb_options INTERFACE ${PROJECT_SOURCE_DIR})
if(WIN32)
    # ANSI ("A") functions throughout; Windows Vista level API.
    # GCC 12's libstdc++ gives false -Wrestrict reports on std::string concatenation once
    # inlined (GCC bug 105329); the code they point at is plain operator+.
    target_compile_options(qb_options INTERFACE -Wno-restrict)
    target_compile_definitions(qb_options INTERFACE WINVER=0x0600 _WIN32_WINNT=0x0600 WIN32_LEAN_AND_MEAN
                               NOMINMAX)
    # A release tree: every program is signed as it is linked (tools/sign-exe.sh, whose key the
    # environment names at build time; see `make dist`).
    option(QB_SIGN "Sign every program with Authenticode as it is linked" OFF)
else()
    option(QB_SANITIZE "Build native code with AddressSanitizer and UBSan" ON)
    # The fuzz tree (clang): every core instrumented for libFuzzer's coverage as well.
    option(QB_FUZZ "Build the libFuzzer targets of tests/fuzz (clang) and nothing else to test" OFF)
    # The ThreadSanitizer tree: the suites that start threads, without ASan (they exclude each other).
    option(QB_TSAN "Build native code with ThreadSanitizer instead" OFF)
    if(QB_TSAN)
        target_compile_options(qb_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
        target_link_options(qb_options INTERFACE -fsanitize=thread)
    elseif(QB_SANITIZE)
        # A test program's own code (property QB_TEST_CODE, set by qb_test_code) keeps ASan but not
        # UBSan: in GoogleTest's expanded assertions UBSan's checks cost a third of the native
        # build, and the cores under test keep both.
        target_compile_options(qb_options INTERFACE -fsanitize=address
                               $<$<NOT:$<BOOL:$<TARGET_PROPERTY:QB_TEST_CODE>>>:-fsanitize=undefined>
                               -fno-sanitize-recover=all -fno-omit-frame-pointer)
        target_link_options(qb_options INTERFACE -fsanitize=address,undefined)
    endif()
    if(QB_FUZZ)
        # clang warns of other things than g++; the native tree is the one that holds to -Werror.
        target_compile_options(qb_options INTERFACE -fsanitize=fuzzer-no-link -Wno-error)
    endif()
endif()

# qb_core(name SOURCES ... [WIN_SOURCES ...] [POSIX_SOURCES ...] [LIBS ...])
# A portable core library; the build picks the platform half.
function(qb_core name)
    cmake_parse_arguments(A "" "" "SOURCES;WIN_SOURCES;POSIX_SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${A_SOURCES})
    if(WIN32)
        target_sources(${name} PRIVATE ${A_WIN_SOURCES})
    else()
        target_sources(${name} PRIVATE ${A_POSIX_SOURCES})
    endif()
    target_link_libraries(${name} PUBLIC qb_options ${A_LIBS})
    set_property(GLOBAL APPEND PROPERTY QB_CORES ${name})
endfunction()

# qb_program(name DESCRIPTION text [LEVEL level] SOURCES ... [LIBS ...]): a Windows GUI program
# (name.exe in bin/).
function(qb_program name)
    cmake_parse_arguments(A "" "DESCRIPTION;LEVEL" "SOURCES;LIBS" ${ARGN})
    if(NOT WIN32)
        return()
    endif()
    # Every program carries a version resource and an application manifest (the execution level
    # it needs, asInvoker unless told; the Windows versions it was made for; no visual styles,
    # so the classic look stays).
    if(NOT A_DESCRIPTION)
        message(FATAL_ERROR "qb_program(${name}): DESCRIPTION is missing")
    endif()
    set(QB_NAME ${name})
    set(QB_DESCRIPTION ${A_DESCRIPTION})
    set(QB_LEVEL asInvoker)
    if(A_LEVEL)
        set(QB_LEVEL ${A_LEVEL})
    endif()
    set(QB_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${name}.manifest)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/program.manifest.in ${QB_MANIFEST} @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/program.rc.in
                   ${CMAKE_CURRENT_BINARY_DIR}/${name}_program.rc @ONLY)
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_program.rc PROPERTIES
                                OBJECT_DEPENDS ${QB_MANIFEST})
    add_executable(${name} WIN32 ${A_SOURCES} ${CMAKE_CURRENT_BINARY_DIR}/${name}_program.rc)
    target_link_libraries(${name} PRIVATE qb_options ${A_LIBS})
    # A release tree (QB_SIGN, made by `make dist` when a signing key is given) signs each program
    # as soon as it is linked, so that the installer carries the signed programs.
    if(QB_SIGN)
        add_custom_command(TARGET ${name} POST_BUILD
            COMMAND bash ${PROJECT_SOURCE_DIR}/tools/sign-exe.sh $<TARGET_FILE:${name}>
            VERBATIM)
    endif()
    set_property(GLOBAL APPEND PROPERTY QB_PROGRAMS ${name})
endfunction()

# Whether ctest will run as root, and so can give a suite a test host of its own.
execute_process(COMMAND id -u OUTPUT_VARIABLE qb_uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(qb_uid STREQUAL "0")
    set(QB_OWN_HOSTS ON)
else()
    set(QB_OWN_HOSTS OFF)
endif()

# qb_wine_test(name [OWN_HOST PORTS] SOURCES ...): a GoogleTest suite cross-built and run by
# ctest under Wine. It finds the programs beside itself in bin/ and drives them through
# tests/driver. As root every suite runs on a test host of its own (tools/own-host.sh: its own
# network, Wine prefix and display), so that suites side by side never see each other's windows,
# files or ports. OWN_HOST: the suite binds the fixed ports named PORTS (a program's); without
# root it then runs one at a time with every suite of the same PORTS.
function(qb_wine_test name)
    cmake_parse_arguments(A "" "OWN_HOST" "SOURCES;LIBS" ${ARGN})
    # Every suite fails a test in which the driver's watchdog saw a program's window stall.
    add_executable(${name} ${A_SOURCES} ${PROJECT_SOURCE_DIR}/tests/driver/stalls_fail_tests.cpp)
    # The suites' own sources need no optimising, and compile several times faster without it;
    # the cores they link are the programs' own, built optimised.
    target_compile_options(${name} PRIVATE -O0)
    target_link_libraries(${name} PRIVATE qb_options qb_driver ${A_LIBS} GTest::gtest_main)
    get_property(programs GLOBAL PROPERTY QB_PROGRAMS)
    add_dependencies(${name} ${programs})
    if(QB_OWN_HOSTS)
        add_test(NAME ${name}
                 COMMAND bash ${PROJECT_SOURCE_DIR}/tools/own-host.sh $<TARGET_FILE:${name}>)
    else()
        add_test(NAME ${name} COMMAND ${name})
        if(A_OWN_HOST)
            set_tests_properties(${name} PROPERTIES RESOURCE_LOCK ${A_OWN_HOST})
        endif()
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()
