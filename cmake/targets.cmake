# The two kinds of target that the folders declare: a library and a test program.

# Where the stand-in PC/SC library is built.
set(ULVAR_SIM_OUTPUT_DIR ${PROJECT_BINARY_DIR}/sim)

# ulvar_warnings(target): the warnings that our own code is held to.
function(ulvar_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${ULVAR_WERROR}>:-Werror>)
endfunction()

# ulvar_library(name [OBJECT] SOURCES file... [DEPENDS target...] [PRIVATE_DEPENDS target...])
# One folder as a static library, or as loose object files. Includes are written from src/.
function(ulvar_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "OBJECT" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS")
    if(arg_OBJECT)
        add_library(${name} OBJECT ${arg_SOURCES})
    else()
        add_library(${name} STATIC ${arg_SOURCES})
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${arg_DEPENDS} PRIVATE ${arg_PRIVATE_DEPENDS})
    ulvar_warnings(${name})
endfunction()

# ulvar_test(name SOURCES file... [DEPENDS target...] [SIMULATED] [ENVIRONMENT name=value...])
# A GoogleTest program, run as one ctest test (under Wine in the Windows build). It may include from the project's
# root too, and finds its data under ULVAR_TEST_DATA_DIR. With SIMULATED it is given the stand-in PC/SC library in
# place of the system's.
function(ulvar_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "SIMULATED" "" "SOURCES;DEPENDS;ENVIRONMENT")
    add_executable(${name} ${arg_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
    target_compile_definitions(${name} PRIVATE ULVAR_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
    target_link_libraries(${name} PRIVATE ${arg_DEPENDS} GTest::gmock GTest::gtest_main)
    # Optimising the assertions would take far longer than running them.
    target_compile_options(${name} PRIVATE -O0)
    ulvar_warnings(${name})

    if(WIN32)
        add_test(NAME ${name} COMMAND wine $<TARGET_FILE:${name}>)
        list(APPEND arg_ENVIRONMENT WINEPREFIX=${PROJECT_BINARY_DIR}/wine WINEDEBUG=-all)
        set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine)
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()

    if(arg_SIMULATED AND WIN32)
        # Windows looks beside the program first.
        set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ULVAR_SIM_OUTPUT_DIR})
        list(APPEND arg_ENVIRONMENT WINEDLLOVERRIDES=winscard=n)
    elseif(arg_SIMULATED)
        # An RPATH, unlike a RUNPATH, also serves a module that the program loads.
        set_target_properties(${name} PROPERTIES BUILD_RPATH ${ULVAR_SIM_OUTPUT_DIR})
        target_link_options(${name} PRIVATE LINKER:--disable-new-dtags)
    endif()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}")
endfunction()

if(WIN32)
    # The prefix is made once, before the tests start side by side, and its server is stopped after the last.
    add_test(NAME wine_start COMMAND ${PROJECT_SOURCE_DIR}/cmake/wine-prefix start ${PROJECT_BINARY_DIR}/wine)
    add_test(NAME wine_stop COMMAND ${PROJECT_SOURCE_DIR}/cmake/wine-prefix stop ${PROJECT_BINARY_DIR}/wine)
    set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine)
    set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine)
endif()
