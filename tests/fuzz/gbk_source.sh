#!/usr/bin/env bash
# Writes a GBK copy of a UTF-8 source file, for a compiler that cannot turn UTF-8 literals
# into GBK bytes itself: the copy's literals then hold GBK bytes as they are. A character
# whose second GBK byte is a backslash (0x5C) would start an escape inside a string literal,
# or join the next line to a comment that it ends, so a source holding one is refused.
# Usage: gbk_source.sh SOURCE COPY
set -euo pipefail
source=$1
copy=$2
mkdir -p "$(dirname "$copy")"
if ! iconv -f UTF-8 -t GBK "$source" >"$copy.tmp"; then
  rm -f "$copy.tmp"
  echo "$source: holds bytes that are not UTF-8 or characters that GBK lacks" >&2
  exit 1
fi
# The line start is a character boundary, and a lead byte (0x81-0xFE) always takes the next
# byte with it, so this finds exactly the characters whose second byte is 0x5C.
lines=$(LC_ALL=C grep -naP '^(?:[\x00-\x80\xFF]|[\x81-\xFE][\x00-\xFF])*[\x81-\xFE]\x5C' \
  "$copy.tmp" | cut -d: -f1 | tr '\n' ' ' || true)
if [ -n "$lines" ]; then
  rm -f "$copy.tmp"
  echo "$source: line(s) ${lines}hold a character whose second GBK byte is a backslash," \
    "which the GBK copy would read as an escape or a line join; write it as escapes" >&2
  exit 1
fi
mv "$copy.tmp" "$copy"
