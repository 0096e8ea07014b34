#!/usr/bin/env bash
# Builds, with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/, the test programs of
# the code that reads outside input (stored files, AMF3, archives, pictures, scripts, HTTP and forum
# replies, the levels' score file, hostile folders, the command line; the list is WK_TEST_DIRS in
# the asan preset) and runs them. The whole suite under the sanitizers (too long for CI) is the
# same with an empty list: cmake --preset asan -B build-asan-all -DWK_TEST_DIRS= -DWK_TEST_PRELOAD=...
set -euo pipefail
cd "$(dirname "$0")/.."

# The test programs run with the GL driver preloaded (see tests/sanitizers/gl-driver.supp), set on
# ctest so that the game processes a test starts have it too (a discovered test's own environment
# keeps one variable only). The forum tests start a Node server through shell scripts, which must
# not carry the preload (those programs would report their own exit-time leaks): they run apart,
# the preload given to the test program alone (WK_TEST_PRELOAD).
preload="$(gcc -print-file-name=libasan.so)"
for dir in "/usr/lib/$(gcc -dumpmachine)/dri" /usr/lib/dri /usr/lib64/dri; do
  if [ -e "$dir/swrast_dri.so" ]; then
    preload="$preload:$dir/swrast_dri.so"
    break
  fi
done
if ldconfig -p | grep -q "libEGL_mesa.so.0 "; then preload="$preload:libEGL_mesa.so.0"; fi

jobs="${WK_ASAN_JOBS:-$(nproc)}"
cmake --preset asan -DWK_TEST_PRELOAD="$preload" >/dev/null
cmake --build --preset asan --target wk_tests -j "$jobs"
forum='^(forum_server_start|forum_server_stop|RealForum)$'
LD_PRELOAD="$preload" ctest --preset asan -j "$jobs" -E "$forum"
ctest --preset asan -R "$forum"
