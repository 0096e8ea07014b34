#!/usr/bin/env bash
# Installs the pinned server packages from the lockfile, once per lockfile.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
stamp="$here/node_modules/.wk-lock-stamp"
if [ -f "$stamp" ] && cmp -s "$stamp" "$here/package-lock.json"; then exit 0; fi
cd "$here"
npm ci --no-audit --no-fund --loglevel=error >/dev/null
cp package-lock.json "$stamp"
