# The installed libraries that both targets share.
find_package(Threads REQUIRED)

# Boost and p11-kit's pkcs11.h are plain headers that serve Windows too. The cross-compiler must not see the rest of
# /usr/include, so both are reached through a folder that links to only these two.
find_path(ULVAR_BOOST_DIR boost/tokenizer.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_path(ULVAR_P11_KIT_DIR p11-kit/pkcs11.h PATHS /usr/include PATH_SUFFIXES p11-kit-1 NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(portable_headers ${PROJECT_BINARY_DIR}/portable-headers)
file(MAKE_DIRECTORY ${portable_headers})
file(CREATE_LINK ${ULVAR_BOOST_DIR}/boost ${portable_headers}/boost SYMBOLIC)
file(CREATE_LINK ${ULVAR_P11_KIT_DIR}/p11-kit ${portable_headers}/p11-kit SYMBOLIC)
add_library(portable_headers INTERFACE)
target_include_directories(portable_headers SYSTEM INTERFACE ${portable_headers})

# GoogleTest is built from its installed sources, with the compiler and the sanitizers of this build.
find_path(ULVAR_GOOGLETEST_DIR googletest/src/gtest-all.cc PATHS /usr/src/googletest NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(INSTALL_GTEST OFF)
add_subdirectory(${ULVAR_GOOGLETEST_DIR} googletest EXCLUDE_FROM_ALL SYSTEM)

if(NOT WIN32)
    find_package(PkgConfig REQUIRED)
endif()
