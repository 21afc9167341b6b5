#!/usr/bin/env bash
# binds-every-symbol-at-load.sh PLUGIN.clap: fails unless the object asks the dynamic linker to bind
# every symbol when it is loaded (BIND_NOW, or NOW among its FLAGS_1), so that no first call on a
# host's audio thread runs the lazy binder.
set -euo pipefail
dynamic=$(readelf -d "$1")
echo "$dynamic" | grep -E '\((BIND_NOW|FLAGS|FLAGS_1)\)' || true
if echo "$dynamic" | grep -qE '\(BIND_NOW\)|\(FLAGS\).*\bBIND_NOW\b|\(FLAGS_1\).*\bNOW\b'; then
   echo "every symbol is bound at load"
else
   echo "the object binds symbols lazily (link it with -z now)"
   exit 1
fi
