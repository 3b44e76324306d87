# The module itself.

add_library(ulvarorbtoken MODULE)
target_link_libraries(ulvarorbtoken PRIVATE provider)
set_target_properties(ulvarorbtoken PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

if(NOT WIN32)
    # Only the C_* functions are exported, and the function list points at these even beside another provider's.
    set(exports ${PROJECT_SOURCE_DIR}/cmake/exports.map)
    target_link_options(ulvarorbtoken PRIVATE LINKER:--version-script=${exports},-Bsymbolic)
    set_target_properties(ulvarorbtoken PROPERTIES LINK_DEPENDS ${exports})
    if(NOT ULVAR_SANITIZE)
        target_link_options(ulvarorbtoken PRIVATE LINKER:--no-undefined)
    endif()
endif()
