#!/bin/sh
# run-without-dac-override.sh PROGRAM [ARGS...]
# Runs a test so that file permissions hold for it: as root, without the
# capabilities that override them; as anyone else, as it is.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null 2>&1; then
    exec setpriv --bounding-set=-dac_override,-dac_read_search \
        --inh-caps=-dac_override,-dac_read_search "$@"
fi
exec "$@"
