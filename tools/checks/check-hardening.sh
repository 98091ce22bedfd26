#!/usr/bin/env bash
# Checks that an executable was built hardened.
# ELF, with readelf only:
#   PIE (type DYN), full RELRO (GNU_RELRO and BIND_NOW), stack protector (__stack_chk_fail),
#   _FORTIFY_SOURCE (fortified *_chk functions), and the CET property note (IBT, SHSTK).
#   The CET note is reported but not required: the linker drops it as soon as one linked object
#   lacks it.
# PE (a Windows .exe), with the mingw-w64 objdump:
#   ASLR (DYNAMIC_BASE, and HIGH_ENTROPY_VA for a 64-bit image), DEP (NX_COMPAT), the stack
#   protector's run-time linked in, and only system DLLs imported that no copy beside the
#   program can replace (the run-time libraries are linked in, so the program runs on a bare
#   Windows).
# Prints one line per check and exits non-zero if a required one fails.
#   tools/checks/check-hardening.sh BINARY
set -euo pipefail

if [ $# -ne 1 ] || [ ! -f "$1" ]; then
  echo "usage: $0 ELF-OR-PE-BINARY" >&2
  exit 2
fi
binary=$1

failures=0
pass() { printf 'PASS  %-16s %s\n' "$1" "$2"; }
fail() { printf 'FAIL  %-16s %s\n' "$1" "$2"; failures=$((failures + 1)); }
info() { printf 'INFO  %-16s %s\n' "$1" "$2"; }
finish() {
  if [ $failures -ne 0 ]; then
    echo "$binary: $failures hardening check(s) failed" >&2
    exit 1
  fi
  echo "$binary: hardened"
  exit 0
}

# DLLs that every Windows has and that a copy beside the program cannot replace: Windows maps
# these known DLLs from the system folder alone, and common controls 6 comes from the side-by-side
# store that the manifest names. A program that imports anything else (libstdc++-6.dll,
# libssp-0.dll, libwinpthread-1.dll) only runs beside copies of them; a system DLL outside this
# list (oleacc.dll) is loaded from the program's folder if one lies there, before the program
# runs, and has to be loaded at run time from the system folder instead (win/system_library.h).
windows_system_dlls='^(kernel32|user32|gdi32|comctl32|comdlg32|advapi32|shell32|shlwapi|ole32|oleaut32|msvcrt|api-ms-win-.*)\.dll$'

check_pe() {
  local objdump=x86_64-w64-mingw32-objdump headers flags magic imports foreign symbols
  command -v "$objdump" >/dev/null || { echo "$0: $objdump is missing (binutils-mingw-w64-x86-64)" >&2; exit 2; }
  headers=$(LC_ALL=C "$objdump" -p "$binary")
  # The flags that objdump names under DllCharacteristics, one a line.
  flags=$(awk '/^DllCharacteristics/ {on = 1; next} on && /^\t+[A-Z_]+$/ {print $1; next} on {exit}' <<<"$headers")
  magic=$(awk '/^Magic/ {print $2; exit}' <<<"$headers")

  if grep -qx DYNAMIC_BASE <<<"$flags"; then
    pass ASLR "DYNAMIC_BASE"
  else
    fail ASLR "DYNAMIC_BASE not set: loaded at a fixed address"
  fi
  if [ "$magic" = 020b ]; then  # PE32+, a 64-bit image
    if grep -qx HIGH_ENTROPY_VA <<<"$flags"; then
      pass "high entropy" "HIGH_ENTROPY_VA"
    else
      fail "high entropy" "HIGH_ENTROPY_VA not set: ASLR within the low 4 GB only"
    fi
  fi
  if grep -qx NX_COMPAT <<<"$flags"; then
    pass DEP "NX_COMPAT"
  else
    fail DEP "NX_COMPAT not set"
  fi

  # Stack protector: with symbols, the canary check's __stack_chk_fail; a stripped program still
  # carries the message of the handler that libssp links in only when something calls it.
  symbols=$(LC_ALL=C "$objdump" -t "$binary" 2>/dev/null | grep -oE '\b__[a-z_]+_chk(_fail|_guard)?\b' | sort -u || true)
  if grep -qx __stack_chk_fail <<<"$symbols"; then
    pass "stack protector" "__stack_chk_fail linked in"
  elif grep -qaF 'stack smashing detected' "$binary"; then
    pass "stack protector" "the stack-smashing handler is linked in (stripped: no symbols)"
  else
    fail "stack protector" "no __stack_chk_fail and no stack-smashing handler"
  fi
  local fortified
  fortified=$(grep -vE '^__(stack_chk|imp_|nm_)' <<<"$symbols" || true)
  if [ -n "$fortified" ]; then
    pass "fortify" "$(grep -c . <<<"$fortified") fortified: $(tr '\n' ' ' <<<"$fortified")"
  else
    info "fortify" "not visible: no symbols, and libssp's checked functions carry no mark of their own"
  fi

  imports=$(awk '/DLL Name:/ {print $3}' <<<"$headers" | sort -uf)
  foreign=$(grep -viE "$windows_system_dlls" <<<"$imports" || true)
  if [ -z "$imports" ]; then
    fail imports "no import table"
  elif [ -z "$foreign" ]; then
    pass imports "known system DLLs only: $(tr '\n' ' ' <<<"$imports")"
  else
    fail imports "DLLs that Windows lacks, or that a copy beside the program replaces: $(tr '\n' ' ' <<<"$foreign")"
  fi
  finish
}

if [ "$(head -c 2 "$binary")" = MZ ]; then
  check_pe
fi
if ! header=$(LC_ALL=C readelf -h -W "$binary" 2>/dev/null); then
  echo "$binary: neither an ELF nor a PE file" >&2
  exit 2
fi
dynamic=$(LC_ALL=C readelf -d -W "$binary" 2>/dev/null || true)
segments=$(LC_ALL=C readelf -l -W "$binary" 2>/dev/null || true)
symbols=$(LC_ALL=C readelf --dyn-syms -W "$binary" 2>/dev/null || true)
notes=$(LC_ALL=C readelf -n -W "$binary" 2>/dev/null || true)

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

finish
