#!/usr/bin/env bash
# Builds the browser version (scripts/web-build.sh) and runs its tests: the
# real page, served locally, in Debian's headless Chromium driven over the
# DevTools protocol (tests/web, puppeteer-core from npm with the system's
# Chromium). Installs what is missing first.
#   SG_NATIVE_BUILD  the desktop build whose assets the page ships (default build/)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/web-build.sh"
# Node.js and npm, from Debian's packages where the machine has none.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  "$root/scripts/deps.sh" <(printf 'nodejs\nnpm\n')
fi
cd "$root/tests/web"
# The test's packages exactly as locked; kept while the lock is unchanged.
lock_sum=$(sha1sum package-lock.json | cut -c1-16)
if [ "$(cat node_modules/.lock-sum 2>/dev/null)" != "$lock_sum" ]; then
  npm ci --no-audit --no-fund --loglevel=error
  echo "$lock_sum" >node_modules/.lock-sum
fi
SG_WEB_SITE="${SG_WEB_BUILD:-$root/build-web}/site" node --test --test-concurrency=1 ./*.test.mjs
