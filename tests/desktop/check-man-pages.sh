#!/bin/sh
# check-man-pages.sh PAGE...
# Every manual page formats without a warning from man and groff (in UTF-8,
# 80 columns, as lintian reads it) and has a NAME line for whatis.
set -u
status=0
for page; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) || {
        echo "$page: man failed"; status=1; }
    [ -z "$warnings" ] || { echo "$page: $warnings"; status=1; }
    lexgrog "$page" >/dev/null || { echo "$page: no whatis entry in NAME"; status=1; }
done
exit $status
