#!/usr/bin/env bash
# tools/source-packages.bash against made-up apt configurations: the deb-src entries it derives
# from each form of apt's deb entries, and unpack_source on a machine whose apt has no source
# entries, whose answer (a folder) must be all it prints on stdout.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../tools/source-packages.bash"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() { # NAME EXPECTED ACTUAL
    if [[ "$2" != "$3" ]]; then
        printf 'FAIL %s\n--- expected\n%s\n--- got\n%s\n' "$1" "$2" "$3" >&2
        failures=$((failures + 1))
    fi
}
etc() { rm -rf "$work/etc"; mkdir -p "$work/etc/sources.list.d"; echo "$work/etc"; }

export CODENAME=bookworm

# deb822: a key over several lines stays whole, Architectures and a disabled or foreign stanza
# go, a stanza that has deb-src already is not doubled.
APT_ETC=$(etc)
cat > "$APT_ETC/sources.list.d/debian.sources" <<'SOURCES'
# the distribution
Types: deb
URIs: http://archive.invalid/debian
Suites: bookworm bookworm-updates
Components: main
Architectures: amd64
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 abc
 -----END PGP PUBLIC KEY BLOCK-----

Types: deb
URIs: http://other.invalid/vendor
Suites: stable
Components: main

Types: deb deb-src
URIs: http://archive.invalid/security
Suites: bookworm-security
Components: main

Types: deb
URIs: http://archive.invalid/off
Suites: bookworm
Components: main
Enabled: no
SOURCES
export APT_ETC
check deb822 "Types: deb-src
URIs: http://archive.invalid/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 abc
 -----END PGP PUBLIC KEY BLOCK-----" "$(deb_src_entries sources)"

# One-line entries: options in brackets, the suite after the address, other suites left out.
APT_ETC=$(etc)
cat > "$APT_ETC/sources.list" <<'LIST'
deb [arch=amd64 signed-by=/usr/share/keyrings/k.gpg] http://archive.invalid/debian bookworm main contrib
deb http://archive.invalid/debian bookworm-updates main
deb http://other.invalid/vendor stable main
# deb http://archive.invalid/debian bookworm non-free
deb-src http://archive.invalid/debian bookworm main
LIST
check one-line "deb-src [arch=amd64 signed-by=/usr/share/keyrings/k.gpg] http://archive.invalid/debian bookworm main contrib
deb-src http://archive.invalid/debian bookworm-updates main" "$(deb_src_entries list)"
check "no deb822 files" "" "$(deb_src_entries sources)"

# A machine whose apt has no deb-src entries: apt-get finds the package only after the entries
# are written and apt is updated. Progress and notes go to stderr, the folder to stdout.
mkdir -p "$work/bin"
cat > "$work/bin/apt-get" <<APT
#!/usr/bin/env bash
case " \$* " in
  *" update "*) [[ -f "$APT_ETC/sources.list.d/brisklantern-deb-src.list" ]] && touch "$work/updated"; exit 0 ;;
  *" --print-uris "*) [[ -f "$work/updated" ]] ;;
  *" source "*) mkdir -p "zlib-1.2.13" ;;
esac
APT
printf '#!/usr/bin/env bash\nexec "$@"\n' > "$work/bin/sudo"
chmod +x "$work/bin/apt-get" "$work/bin/sudo"
PATH="$work/bin:$PATH"
folder=$(unpack_source zlib "$work/src" 2> "$work/stderr")
check "unpack_source answers the folder alone" "$work/src/zlib" "$folder"
check "the source entries were written" "deb-src [arch=amd64 signed-by=/usr/share/keyrings/k.gpg] http://archive.invalid/debian bookworm main contrib
deb-src http://archive.invalid/debian bookworm-updates main" "$(cat "$APT_ETC/sources.list.d/brisklantern-deb-src.list")"
grep -q "adding Debian's source packages" "$work/stderr" || check "the note is on stderr" "adding Debian's source packages" "$(cat "$work/stderr")"
check "a second call answers at once" "$work/src/zlib" "$(unpack_source zlib "$work/src" 2>/dev/null)"

if ((failures)); then
    echo "source-packages: $failures failed" >&2
    exit 1
fi
echo "source-packages: passed"
