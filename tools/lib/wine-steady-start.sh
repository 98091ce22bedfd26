# Sourced wherever a script starts Wine. Debian's Wine loader sits at a fixed address just below
# where Wine maps the shared user data (0x7ffe0000), and has no preloader to reserve that place.
# With address randomisation the loader's heap starts anywhere in the gigabyte above it, and about
# one start in a thousand it covers that place: the program never starts ("failed to map the shared
# user data"). Without randomisation the heap follows the loader, far below. Where the system
# refuses that, Wine starts as before.
steady_start=()
if setarch "$(uname -m)" --addr-no-randomize true 2>/dev/null; then
  steady_start=(setarch "$(uname -m)" --addr-no-randomize)
fi
start_steadily() {
  if [ ${#steady_start[@]} -gt 0 ]; then "${steady_start[@]}" "$@"; else command "$@"; fi
}
wine() { start_steadily wine "$@"; }
wineboot() { start_steadily wineboot "$@"; }
winepath() { start_steadily winepath "$@"; }
