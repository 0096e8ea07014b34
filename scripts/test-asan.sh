#!/usr/bin/env bash
# Builds the suite with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ and runs it.
# See tests/sanitizers/gl-driver.supp for why the GL driver is preloaded.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset asan >/dev/null
cmake --build --preset asan

preload="$(gcc -print-file-name=libasan.so)"
for dir in "/usr/lib/$(gcc -dumpmachine)/dri" /usr/lib/dri /usr/lib64/dri; do
  if [ -e "$dir/swrast_dri.so" ]; then
    preload="$preload:$dir/swrast_dri.so"
    break
  fi
done
if ldconfig -p | grep -q "libEGL_mesa.so.0 "; then preload="$preload:libEGL_mesa.so.0"; fi

# The forum tests run a Node server through shell scripts: under the preload those programs carry
# the sanitizer too and report their own exit-time leaks. They are not our code and run in the
# normal suite.
LD_PRELOAD="$preload" ctest --preset asan -E '^(forum_server_start|forum_server_stop|RealForum)'
