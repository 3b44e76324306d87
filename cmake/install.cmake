# What `cmake --install` places: the module, its sample settings and the public header.
include(GNUInstallDirs)

set(module_dir ${CMAKE_INSTALL_LIBDIR}/pkcs11)
install(TARGETS ulvarorbtoken LIBRARY DESTINATION ${module_dir})
install(FILES include/ulvar/ulvar_pkcs11.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ulvar)

# The module looks for its settings beside itself. Those that are already there are somebody's own, and stay.
install(CODE "
    cmake_path(APPEND CMAKE_INSTALL_PREFIX \"${module_dir}\" OUTPUT_VARIABLE folder)
    cmake_path(ABSOLUTE_PATH folder)
    if(NOT EXISTS \"\$ENV{DESTDIR}\${folder}/ulvarorbtoken.cfg\")
        file(INSTALL \"${PROJECT_SOURCE_DIR}/examples/ulvarorbtoken.cfg\" DESTINATION \"\${folder}\")
    endif()")
