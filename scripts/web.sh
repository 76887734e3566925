#!/usr/bin/env bash
# Builds the browser version and serves it on port 8000 of every interface
# (or PORT), so that a phone on the same network can open http://THIS-MACHINE:8000/
# and play; after one visit the game plays offline and can be added to the home
# screen. (Browsers allow the offline copy only on https or on localhost.)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/web-build.sh"
exec python3 "$root/web/serve.py" "${SG_WEB_BUILD:-$root/build-web}/site" "${PORT:-8000}"
