#!/bin/bash
# cmake --install places three files, a client loads the module from there, and edited settings survive an upgrade.
# shellcheck source=tests/clients/common.sh
source "$(dirname "$0")/common.sh"

# The build folder's manifest records a real installation, and may belong to root. This one gets its own.
sed 's|"[^"]*{CMAKE_INSTALL_MANIFEST}"|manifest|' "$BUILD/cmake_install.cmake" >cmake_install.cmake
install_here() { DESTDIR=$WORK/root cmake --install . --prefix /opt; }

install_here
diff <(find root -not -type d -printf '%f\n' | sort) <(printf '%s\n' ulvar_pkcs11.h ulvarorbtoken.{cfg,so})

MODULE=$(find "$WORK/root" -name ulvarorbtoken.so)
prints 'Ulvaris UlvarKey 00 00' tool --list-slots

settings=${MODULE%.so}.cfg
grep -q MozillaNSSCompatibility "$settings"
echo 'MozillaNSSCompatibility=true' | tee edited >"$settings"
touch -d yesterday "$settings" # or CMake would take it for up to date
install_here
cmp edited "$settings"
