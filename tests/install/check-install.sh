#!/usr/bin/env bash
# cmake --install of the build tree BUILD into a temporary prefix: the programs, a desktop
# entry that desktop-file-validate accepts, the MIME package (well-formed, compiled by
# update-mime-database into a glob, an XML root and a magic rule, and recognising a work
# file by name and by content), the icons, and the English the programs carry.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for program in tabulon tabulon-cli; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program not installed"
done
"$prefix/bin/tabulon-cli" --help >/dev/null || fail "the installed tabulon-cli does not run"
# The English is built into the installed program: no file beside it is needed.
said=$(cd "$prefix" && env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=en_US.UTF-8 \
    "$prefix/bin/tabulon-cli" convert missing.tbn out.csv 2>&1 || true)
[[ "$said" == "Cannot open file missing.tbn: No such file" ]] ||
    fail "the installed tabulon-cli does not speak English under en_US: $said"

entry=$prefix/share/applications/tabulon.desktop
[ -f "$entry" ] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"
grep -qx 'Exec=tabulon %f' "$entry" || fail "the entry does not start tabulon with the file"
grep -qx 'MimeType=application/x-tabulon-table;' "$entry" || fail "the entry names no MIME type"
grep -qx 'Icon=tabulon' "$entry" || fail "the entry names no icon"

mime=$prefix/share/mime/packages/tabulon.xml
[ -f "$mime" ] || fail "no MIME package"
xmllint --noout "$mime" || fail "the MIME package is not well-formed XML"
update-mime-database "$prefix/share/mime" || fail "update-mime-database rejects the package"
[ -f "$prefix/share/mime/application/x-tabulon-table.xml" ] || fail "the MIME type was not made"
grep -q '^50:application/x-tabulon-table:\*\.tbn' "$prefix/share/mime/globs2" ||
    fail "no glob for *.tbn: $(cat "$prefix/share/mime/globs2")"
grep -q '^ Root application/x-tabulon-table$' "$prefix/share/mime/XMLnamespaces" ||
    fail "no XML root: $(cat "$prefix/share/mime/XMLnamespaces")"
grep -q '^\[60:application/x-tabulon-table\]$' "$prefix/share/mime/magic" ||
    fail "no magic rule for the root element"

# A work file is known by its name and, named otherwise, by its content, as GIO (what the
# file managers ask) tells from the installed database.
printf 'a,b\r\n' >"$prefix/t.csv"
"$prefix/bin/tabulon-cli" convert "$prefix/t.csv" "$prefix/t.tbn"
cp "$prefix/t.tbn" "$prefix/renamed.dat"
for file in t.tbn renamed.dat; do
    type=$(XDG_DATA_DIRS="$prefix/share:/usr/share" gio info -a standard::content-type \
        "$prefix/$file" | sed -n 's/^ *standard::content-type: //p')
    [ "$type" = application/x-tabulon-table ] || fail "$file is taken for ${type:-nothing}"
done

icons=$prefix/share/icons/hicolor
xmllint --noout "$icons/scalable/apps/tabulon.svg" || fail "the SVG icon is not well-formed"
[ -f "$icons/scalable/mimetypes/application-x-tabulon-table.svg" ] || fail "no MIME type icon"
for size in 16 22 24 32 48 64 128 256; do
    png=$icons/${size}x${size}/apps/tabulon.png
    [ -f "$png" ] || fail "no ${size}x${size} icon"
    # The PNG signature, then the IHDR chunk's width and height (big-endian, bytes 16 to 23).
    [ "$(od -An -tx1 -N8 "$png" | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is no PNG"
    width=$((16#$(od -An -tx1 -j16 -N4 "$png" | tr -d ' \n')))
    height=$((16#$(od -An -tx1 -j20 -N4 "$png" | tr -d ' \n')))
    [ "$width" = "$size" ] && [ "$height" = "$size" ] ||
        fail "$png is ${width}x${height}, not ${size}x${size}"
done
echo "installed and checked in $prefix"
