#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses the installed programs
# as an ordinary user: one who cannot write to the prefix, with a home of
# its own. Run as root, the programs run as "nobody"; otherwise as the
# caller, with the prefix made read-only.
#
#   install_test.sh BUILD_DIR VERSION
set -euo pipefail

build=$(cd "$1" && pwd)
version=$2

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
need() { command -v "$1" >/dev/null || { echo "install test: $1 is missing (./dev setup installs it)" >&2; exit 2; }; }
for tool in cmake desktop-file-validate appstreamcli man gio update-mime-database update-desktop-database file \
    vips compare; do
    need "$tool"
done

work=$(mktemp -d /tmp/siteloom-install-XXXXXX)
cleanup() { chmod -R u+w "$work" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
chmod 755 "$work"
prefix=$work/prefix
home=$work/home
cmake --install "$build" --prefix "$prefix" >/dev/null

# The user the programs run as.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    if command -v setpriv >/dev/null; then
        as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
    else
        need runuser
        as_user=(runuser -u nobody --)
    fi
fi
mkdir -p "$home" "$work/run" "$work/xdg"
chmod 700 "$work/run"
[ ${#as_user[@]} -eq 0 ] || chown nobody:nogroup "$home" "$work/run" "$work/xdg"

# The installed tree as it was; the programs must leave it so.
chmod -R a-w "$prefix"
snapshot() { (cd "$prefix" && find . -printf '%p %y %s %m %u %T@\n' | sort); }
before=$(snapshot)

# A clean environment: no SITELOOM_HOME or XDG_DATA_HOME of the caller.
run() {
    "${as_user[@]}" env -i HOME="$home" XDG_RUNTIME_DIR="$work/run" PATH=/usr/bin:/bin LC_ALL=C.UTF-8 "$@"
}
cli=$prefix/bin/siteloom-cli
dir=$home/.local/share/siteloom/

# --version and --help answer without making the program directory.
out=$(run "$cli" --version)
[ "$(head -n1 <<<"$out")" = "siteloom-cli $version" ] || fail "siteloom-cli --version printed: $out"
grep -q "man siteloom-cli" <<<"$(run "$cli" --help)" || fail "siteloom-cli --help does not name its manual page"
if [ -x "$prefix/bin/siteloom" ]; then
    out=$(run "$prefix/bin/siteloom" --version)
    [ "$(head -n1 <<<"$out")" = "siteloom $version" ] || fail "siteloom --version printed: $out"
fi
[ ! -e "$home/.local" ] || fail "--version or --help wrote into the home directory"

# First run: the program directory is the per-user one; listing the
# configuration only reads it.
out=$(run "$cli" config) || fail "config failed: $out"
grep -qxF "Program directory: $dir" <<<"$out" || fail "config names another program directory: $(head -n2 <<<"$out")"
grep -q "(first run)" <<<"$out" || fail "the first config run was not a first run"
[ "$(stat -c %a "$dir")" = 700 ] || fail "the program directory is not mode 0700"
for f in help/index.htm res/icon_app_16.png LOGO.BMP startup.wav; do
    [ -f "$dir/$f" ] || fail "$f is missing from the program directory"
done
cmp -s "$prefix/share/siteloom/help/index.htm" "$dir/help/index.htm" || fail "help/index.htm is not the shipped page"
[ ! -e "$dir/.keep" ] || fail "the source tree's .keep was shipped"

# The sample is built in the program directory and checks clean; the
# configuration and the log are saved beside it.
out=$(run "$cli" sample) || fail "sample failed: $out"
[ "$out" = "${dir}sample/sample.prj" ] || fail "sample printed: $out"
[ -f "$dir/siteloom.cfg" ] || fail "siteloom.cfg was not saved in $dir"
[ "$(stat -c %a "$dir/siteloom.cfg" 2>/dev/null)" = 600 ] || fail "siteloom.cfg is not mode 0600"
for f in korbinet.log korbinet.tag; do
    [ -f "$dir/$f" ] || fail "$f is missing from the program directory"
done
out=$(run "$cli" check "${dir}sample/sample.prj" 2>&1) || fail "check of the sample failed: $out"

# Later runs: the configuration is read back, a setting made is kept, and a
# page the user changed stays.
echo "my own page" >"$work/page"
chmod 644 "$work/page"
run cp "$work/page" "$dir/help/welcome.htm"
run "$cli" config set 010 3 >/dev/null || fail "config set failed"
out=$(run "$cli" config)
grep -q "(first run)" <<<"$out" && fail "a later run was a first run again"
[ "$(run "$cli" config get 010)" = 3 ] || fail "the message level set was not kept: $(run "$cli" config get 010)"
[ "$(cat "$dir/help/welcome.htm")" = "my own page" ] || fail "a start replaced the user's help/welcome.htm"

# XDG_DATA_HOME moves the per-user directory.
out=$(run XDG_DATA_HOME="$work/xdg" "$cli" config)
grep -qxF "Program directory: $work/xdg/siteloom/" <<<"$out" || fail "XDG_DATA_HOME was not used: $(head -n1 <<<"$out")"
run XDG_DATA_HOME="$work/xdg" "$cli" sample >/dev/null || fail "sample under XDG_DATA_HOME failed"
[ -f "$work/xdg/siteloom/siteloom.cfg" ] || fail "no siteloom.cfg under XDG_DATA_HOME"

# The desktop program, first run on the offscreen platform: its files go to
# the per-user directory too, and a TERM, even one that comes while it still
# starts, ends it cleanly.
if [ -x "$prefix/bin/siteloom" ]; then
    desktop_home=$work/desktop-home
    mkdir -p "$desktop_home"
    [ ${#as_user[@]} -eq 0 ] || chown nobody:nogroup "$desktop_home"
    "${as_user[@]}" env -i HOME="$desktop_home" XDG_RUNTIME_DIR="$work/run" PATH=/usr/bin:/bin LC_ALL=C.UTF-8 \
        QT_QPA_PLATFORM=offscreen "$prefix/bin/siteloom" >"$work/desktop.txt" 2>&1 &
    desktop=$!
    sleep 2
    kill -TERM "$desktop"
    for _ in $(seq 100); do kill -0 "$desktop" 2>/dev/null || break; sleep 0.2; done
    if kill -0 "$desktop" 2>/dev/null; then
        fail "the desktop program did not end on TERM"
        kill -KILL "$desktop"
    fi
    code=0
    wait "$desktop" || code=$?
    [ "$code" -eq 0 ] || fail "the desktop program ended with $code: $(cat "$work/desktop.txt")"
    [ -f "$desktop_home/.local/share/siteloom/siteloom.cfg" ] || fail "the desktop program saved no siteloom.cfg in its per-user directory"
    [ -f "$desktop_home/.local/share/siteloom/help/index.htm" ] || fail "the desktop program's directory has no help pages"
fi

# The bash completion reads the installed program's help and writes nothing:
# run with a home of its own, which stays empty. (It runs as the caller: the
# words it offers do not depend on the user.)
blank=$work/blank
mkdir -p "$blank"
complete_words() {
    env -i HOME="$blank" PATH=/usr/bin:/bin LC_ALL=C.UTF-8 bash -c \
        'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _siteloom_cli
         printf "%s\n" "${COMPREPLY[@]}"' _ "$prefix/share/bash-completion/completions/siteloom-cli" "$@"
}
check_completion() {
    local expected=$1
    shift
    local got
    got=$(complete_words "$@" | sort | tr '\n' ' ')
    [ "$got" = "$expected" ] || fail "completing '$*' gave '$got', not '$expected'"
}
check_completion "check clean clear-record config " "$cli" c
check_completion "--home " "$cli" --ho
check_completion "--list " "$cli" -q upload p.prj --li
check_completion "show " "$cli" --home /x map s
check_completion "cern client ncsa " "$cli" map convert a b --type ""
check_completion "get set " "$cli" config ""
[ -z "$(ls -A "$blank")" ] || fail "completing wrote into the home directory: $(ls -A "$blank")"

# Desktop integration.
if [ -x "$prefix/bin/siteloom" ]; then
    share=$prefix/share
    desktop-file-validate "$share/applications/siteloom.desktop" || fail "the desktop file does not validate"
    for m in "$share"/metainfo/*.metainfo.xml; do
        appstreamcli validate --no-net "$m" >"$work/appstream.txt" 2>&1 || fail "$m: $(cat "$work/appstream.txt")"
    done
    for size in 16 32 48 64 128 256; do
        icon=$share/icons/hicolor/${size}x${size}/apps/siteloom.png
        file -b "$icon" | grep -q "PNG image data, $size x $size" || fail "$icon is not a $size-pixel PNG"
    done
    # The scalable icon is the same picture: drawn at 16 pixels, it is the 16-pixel one.
    svg=$share/icons/hicolor/scalable/apps/siteloom.svg
    if vips svgload "$svg" "$work/svg16.png" --scale 0.0625 >"$work/vips.txt" 2>&1; then
        diff=$(compare -metric AE "$work/svg16.png" "$share/icons/hicolor/16x16/apps/siteloom.png" null: 2>&1) || true
        [ "$diff" = 0 ] || fail "the scalable icon drawn at 16 pixels differs from the PNG in $diff pixels"
    else
        fail "$svg does not load: $(cat "$work/vips.txt")"
    fi

    # A project file is known by its contents, and opens in the program.
    db=$work/db
    mkdir -p "$db"
    cp -r "$share/mime" "$share/applications" "$db/"
    chmod -R u+w "$db"
    # Both note that $db is not searched by default; the lookups below search it.
    update-mime-database "$db/mime" >"$work/db.txt" 2>&1 || fail "update-mime-database: $(cat "$work/db.txt")"
    update-desktop-database "$db/applications" >"$work/db.txt" 2>&1 || fail "update-desktop-database: $(cat "$work/db.txt")"
    lookup() { XDG_DATA_HOME=$work/nothing XDG_DATA_DIRS=$db:/usr/share gio "$@"; }
    cp "${dir}sample/sample.prj" "$work/any-name"
    echo 'PROJCS["a map projection"]' >"$work/other.prj"
    for f in "${dir}sample/sample.prj" "$work/any-name"; do
        type=$(lookup info -a standard::content-type "$f" | sed -n 's/.*content-type: //p')
        [ "$type" = application/x-siteloom-project ] || fail "$f is of type '$type'"
    done
    type=$(lookup info -a standard::content-type "$work/other.prj" | sed -n 's/.*content-type: //p')
    [ "$type" != application/x-siteloom-project ] || fail "a text file named .prj was taken for a project"
    grep -qxF "application/x-siteloom-project=siteloom.desktop;" "$db/applications/mimeinfo.cache" ||
        fail "no application is registered for project files: $(cat "$db/applications/mimeinfo.cache")"
fi

# Manual pages render without warnings and describe every command.
mandir=$prefix/share/man/man1
pages=("$mandir/siteloom-cli.1")
[ -x "$prefix/bin/siteloom" ] && pages+=("$mandir/siteloom.1")
for page in "${pages[@]}"; do
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page: $warnings"
    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | col -b)
    for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" FILES EXAMPLES; do
        grep -q "^$section" <<<"$text" || fail "$page has no $section section"
    done
done
text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$mandir/siteloom-cli.1" 2>/dev/null | col -b)
for command in $(run "$cli" --help | awk '/^Commands:/ { on = 1; next } on && /^  [a-z]/ { print $1 }'); do
    pattern="^ +$command( |$)"
    [ "$command" = map ] && pattern="^ +map (show|convert)( |$)"
    grep -qE "$pattern" <<<"$text" || fail "the manual page does not describe '$command'"
done

[ "$(snapshot)" = "$before" ] || fail "the programs changed the installed tree"

if [ "$failures" -ne 0 ]; then
    echo "install test: $failures failed" >&2
    exit 1
fi
echo "install test: installed programs work for a user without write access to $prefix"
