#!/usr/bin/env bash
# Builds the Debian package from the install rules (optimised build, prefix /usr):
#   ./scripts/package.sh          -> build/default/kyr_<version>_<arch>.deb
#   sudo apt install ./build/default/kyr_*.deb
set -euo pipefail
. "$(dirname "$0")/lib.sh"
cd "$KYR_ROOT"
kyr_ensure_packages
cmake --preset default -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build --preset default -j "$(nproc)"
(cd build/default && cpack -G DEB)
ls "$KYR_ROOT"/build/default/kyr_*.deb
