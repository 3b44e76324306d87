# Compiler settings that hold for everything in the build.
option(ULVAR_WERROR "Treat warnings in our own code as errors" OFF)
set(ULVAR_SANITIZE "" CACHE STRING "Sanitizers to build with, as -fsanitize takes them")
option(ULVAR_FUZZ "Build the libFuzzer targets of tests/fuzz (clang only)" OFF)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

# Every library ends up inside the module, which exports its entry points and nothing else.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

foreach(language C CXX)
    set(CMAKE_${language}_FLAGS_RELEASE "-O2 -DNDEBUG")
    set(CMAKE_${language}_FLAGS_SANITIZE "-O1 -g1 -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS")
endforeach()

if(ULVAR_SANITIZE)
    add_compile_options(-fsanitize=${ULVAR_SANITIZE} -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${ULVAR_SANITIZE})
endif()
