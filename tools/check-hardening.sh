#!/usr/bin/env bash
# Checks that an ELF executable was built hardened, with readelf only:
#   PIE (type DYN), full RELRO (GNU_RELRO and BIND_NOW), stack protector (__stack_chk_fail),
#   _FORTIFY_SOURCE (fortified *_chk functions), and the CET property note (IBT, SHSTK).
# Prints one line per check and exits non-zero if a required one fails. The CET note is
# reported but not required: the linker drops it as soon as one linked object lacks it.
#   tools/check-hardening.sh BINARY
set -euo pipefail

if [ $# -ne 1 ] || [ ! -f "$1" ]; then
  echo "usage: $0 ELF-BINARY" >&2
  exit 2
fi
binary=$1
if ! header=$(LC_ALL=C readelf -h -W "$binary" 2>/dev/null); then
  echo "$binary: not an ELF file" >&2
  exit 2
fi
dynamic=$(LC_ALL=C readelf -d -W "$binary" 2>/dev/null || true)
segments=$(LC_ALL=C readelf -l -W "$binary" 2>/dev/null || true)
symbols=$(LC_ALL=C readelf --dyn-syms -W "$binary" 2>/dev/null || true)
notes=$(LC_ALL=C readelf -n -W "$binary" 2>/dev/null || true)

failures=0
pass() { printf 'PASS  %-16s %s\n' "$1" "$2"; }
fail() { printf 'FAIL  %-16s %s\n' "$1" "$2"; failures=$((failures + 1)); }
info() { printf 'INFO  %-16s %s\n' "$1" "$2"; }

# Position-independent executable: type DYN with an interpreter (a shared library has none).
type=$(awk -F: '/^ *Type:/ {gsub(/^ +/, "", $2); print $2}' <<<"$header")
if [[ $type == DYN* ]] && grep -q 'INTERP' <<<"$segments"; then
  pass PIE "type $type"
else
  fail PIE "type $type (not a position-independent executable)"
fi

# Full RELRO: the relocation-read-only segment, and every symbol bound at load time.
if grep -q 'GNU_RELRO' <<<"$segments"; then
  relro=yes
else
  relro=no
fi
if grep -qE '\(BIND_NOW\)|\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*\bNOW\b' <<<"$dynamic"; then
  now=yes
else
  now=no
fi
if [ $relro = yes ] && [ $now = yes ]; then
  pass "full RELRO" "GNU_RELRO segment and BIND_NOW"
else
  fail "full RELRO" "GNU_RELRO: $relro, BIND_NOW: $now"
fi

# Stack protector: the canary check calls __stack_chk_fail.
if grep -qE '\b__stack_chk_fail\b' <<<"$symbols"; then
  pass "stack protector" "__stack_chk_fail imported"
else
  fail "stack protector" "__stack_chk_fail not imported"
fi

# _FORTIFY_SOURCE: fortified variants of the C library functions. A call whose buffer size
# the compiler knows to be safe stays unfortified, so only a binary that uses fortifiable
# functions but not a single fortified one fails.
fortified=$(grep -oE '\b__[a-z_]+_chk\b' <<<"$symbols" | grep -v '^__stack_chk' | sort -u || true)
fortifiable=$(grep -oE '\b(memcpy|memmove|memset|strcpy|strncpy|strcat|strncat|stpcpy|sprintf|snprintf|vsprintf|vsnprintf|printf|fprintf|vfprintf|read|fgets|realpath|wcscpy|mbstowcs|wcstombs)\b' <<<"$symbols" | sort -u || true)
fortified_count=$(grep -c . <<<"$fortified" || true)
if [ "$fortified_count" -gt 0 ]; then
  pass "fortify" "$fortified_count fortified: $(tr '\n' ' ' <<<"$fortified")"
elif [ -z "$fortifiable" ]; then
  info "fortify" "no fortifiable C library function is used"
else
  fail "fortify" "none fortified, but uses: $(tr '\n' ' ' <<<"$fortifiable")"
fi
if [ -n "$fortifiable" ] && [ "$fortified_count" -gt 0 ]; then
  info "fortify" "also called unchecked where the size is unknown or safe: $(tr '\n' ' ' <<<"$fortifiable")"
fi

# Control-flow protection (x86 CET): the GNU property note.
features=$(grep -oE 'x86 feature: .*' <<<"$notes" | head -n 1 || true)
if grep -q 'IBT' <<<"$features" && grep -q 'SHSTK' <<<"$features"; then
  pass "CET" "${features}"
elif [ -n "$features" ]; then
  info "CET" "partial: ${features}"
else
  info "CET" "no IBT/SHSTK note: the linker drops it when any linked object lacks it (Debian's crt1.o does)"
fi

if [ $failures -ne 0 ]; then
  echo "$binary: $failures hardening check(s) failed" >&2
  exit 1
fi
echo "$binary: hardened"
