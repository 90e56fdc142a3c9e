#!/bin/sh
# strip as Debian strips packaged binaries: the symbols, and the compiler's .comment and .note
# sections too. scripts/package.sh makes it the build's CMAKE_STRIP.
exec strip --remove-section=.comment --remove-section=.note "$@"
