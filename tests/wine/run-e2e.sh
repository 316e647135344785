#!/usr/bin/env bash
# End-to-end test of Tessaline.dll in Wine's real installer, for one
# architecture: x86 runs the i686 DLL in 32-bit packages under the 32-bit
# msiexec of a WoW64 prefix, x64 the x86_64 DLL in 64-bit packages under
# wine64. Both meet the same expected transcripts.
#
# Every package directory under packages/ is a scenario, played in a fresh
# copy of a freshly booted WINEPREFIX. Its packages are built by
# build-package.sh (the skeleton package/product.wxs, the recipe's rows of
# package/, the package's own rows). packages/NAME/operations.txt lists the
# steps, one a line (default: install 0, repair 0, uninstall 0):
#   install CODE [PACKAGE] [NAME=VALUE...]   msiexec /i PKG NAME=VALUE...
#   repair CODE [PACKAGE]         msiexec /i PKG REINSTALL=ALL REINSTALLMODE=omus
#   minor-upgrade CODE PACKAGE    msiexec /i PKG REINSTALL=ALL REINSTALLMODE=vomus
#   major-upgrade CODE PACKAGE    msiexec /i PKG (a newer product that removes this one)
#   uninstall CODE [PACKAGE] [NAME=VALUE...]  msiexec /x PKG NAME=VALUE...
#   delete PATH | mkdir PATH      in the prefix, PATH below the Program Files folder
# (Wine's msiexec /f cannot repair from a package file, hence REINSTALL=ALL.)
# PKG is NAME.msi, or PACKAGE.msi: another package directory, whose own
# operations.txt may hold no step (it is then only built for others). CODE
# is the exit code msiexec must give. From each msiexec log it writes a
# transcript:
#   - the exit code;
#   - for each custom action of the package, InstallFiles, RemoveFiles,
#     CreateFolders, RemoveFolders and RemoveExistingProducts, in log order,
#     an "Action start" (after the
#     line "Execution script:" for the runs inside the script) and an
#     "Action ended ... return value" line with everything the action logged
#     in between, line for line (the actions' prefixed lines, the unprefixed
#     error reports, the files' lines, and the continuation lines of
#     multi-line texts such as the link list that Wine's MSXML indents);
#   - the seven deferred-action properties from the log's property dump;
# and compares it with expected/NAME.STEP.txt. What differs between runs is
# evened out: a 32-bit package's Program Files folder,
# "C:\Program Files (x86)\", reads "C:\Program Files\"; the pairs of lines
# the target search writes for each directory it meets are sorted by name,
# since Wine lists a directory in the host file system's order; the key each
# run takes reads run="{RUN}", a ProductCode that wixl made ("*") reads
# product="{PRODUCT}", and the user's folder C:\users\USER\.
#
# Wine's CreateSymbolicLinkW (Wine 8) reports success and makes nothing, so
# what this test asserts is what the log shows; the effects on the file
# system are asserted by the stand-in tests and the simulator on Linux. Under
# Wine the log therefore shows every link as made and, on removal, as never
# there; the return-code line after CreateSymbolicLinkW carries whatever last
# error the stub left behind; system message texts are Wine's own; and
# Wine's MSXML indents the link list (CR LF and a tab before each entry), so
# it spans several lines. CR is shown as "␍" in the transcripts. Error
# reports name the source line of the failing call ("line:17"): moving that
# call in sources/stdInstallLib changes the expected transcripts too.
#
# Usage: run-e2e.sh ARCH DLL [PACKAGE...]
#   ARCH is x86 or x64; DLL the Tessaline.dll of that architecture.
#   TESSALINE_WINE_UPDATE=1 rewrites the expected files from this run (read
#   the diff before committing it).
#   TESSALINE_WINE_KEEP=1 keeps the work folder (logs, packages, prefixes).
# Exit status: 0 pass, 1 failure, 77 skipped: no Wine for ARCH or a missing
# tool (with CI=true a failure), or a kernel that runs no 32-bit program
# (x86 only; said loudly, and a skip in CI too: no install step can help).
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=wine-arch.sh
. "$here/wine-arch.sh"
command_timeout=300

# The seven properties ScanTable writes, in the order it writes them.
deferred_properties="CreateSymbolicLinks RemoveSymbolicLinks ReTargetSymbolicLinks
CreateSymbolicLinksRollback RemoveSymbolicLinksRollback ReTargetSymbolicLinksRollback
CreateSymbolicLinksCommit"


if [ $# -lt 2 ]; then
  echo "usage: $0 x86|x64 DLL [PACKAGE...]" >&2
  exit 2
fi
arch=$1
wine_arch "$arch" || exit 2
dll=$(realpath -m "$2")
shift 2
wine_require "wine end-to-end test ($arch)"
for tool in wixl msibuild msiinfo timeout iconv; do
  command -v "$tool" >/dev/null 2>&1 || wine_skip "wine end-to-end test ($arch)" "$tool not found"
done
if [ ! -f "$dll" ]; then
  echo "FAIL: $dll not found"
  exit 1
fi
if [ $# -gt 0 ]; then
  packages=("$@")
else
  packages=()
  for dir in "$here"/packages/*/; do
    packages+=("$(basename "$dir")")
  done
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tessaline-wine-$arch.XXXXXX")
prefixes=()
cleanup() {
  local prefix
  for prefix in "${prefixes[@]}"; do
    WINEPREFIX=$prefix timeout 60 "$wine_server" -k >/dev/null 2>&1
  done
  if [ "${TESSALINE_WINE_KEEP:-}" = 1 ]; then
    echo "work folder kept: $work"
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# Seconds since START (a date +%s.%N stamp), one decimal.
elapsed() {
  awk -v start="$1" -v now="$(date +%s.%N)" 'BEGIN { printf "%.1f", now - start }'
}

# Rows of a .rows file without its comment lines.
rows() {
  [ -f "$1" ] && grep -v '^#' "$1"
  return 0
}

# package_dir NAME: the folder holding NAME.msi, built on first use.
package_dir() {
  local dir=$work/packages/$1
  if [ ! -f "$dir/$1.msi" ]; then
    bash "$here/build-package.sh" "$arch" "$dll" "$1" "$dir" >"$work/build-$1.log" 2>&1 ||
      { cat "$work/build-$1.log" >&2; return 1; }
  fi
  echo "$dir"
}

# The names of the custom actions of the package in DIR.
custom_actions() {
  tail -n +4 "$1/CustomAction.idt" | cut -f1 | tr '\n' ' '
}

# Wine writes the log in the ANSI code page; Windows writes UTF-16LE with a
# byte-order mark. Either way the result is UTF-8 with CR shown as "␍".
log_text() {
  if [ "$(head -c 2 "$1" | od -An -tx1 | tr -d ' ')" = fffe ]; then
    iconv -f UTF-16LE -t UTF-8 "$1" | sed '1s/^\xef\xbb\xbf//'
  else
    cat "$1"
  fi | sed 's/\r/␍/g'
}

# transcript LOG EXIT_CODE ACTIONS...: what the expected files hold.
transcript() {
  local log=$1 code=$2
  shift 2
  echo "msiexec exit code: $code"
  log_text "$log" | awk -v actions="$*" -v properties="$deferred_properties" '
    BEGIN {
      n = split(actions, a, " ")
      for (i = 1; i <= n; i++) follow[a[i]] = 1
      # Where the files and folders come and go and an upgrade removes the
      # older product, among our actions.
      follow["InstallFiles"] = follow["RemoveFiles"] = follow["RemoveExistingProducts"] = 1
      follow["CreateFolders"] = follow["RemoveFolders"] = 1
      m = split(properties, p, /[ \n]+/)
    }
    # Lines that open a record of the installer log of their own; any other
    # line continues the text of the line before it.
    function opens_record(line) {
      return line ~ /^Action / || line ~ /^Property\([SC]\): / || line ~ /^[0-9]+: / ||
             line ~ /^=== / || line ~ /^Message type: / || line ~ /^(File|Feature|Component): /
    }
    current == "" && /^Action start [0-9:]+: [^ ]+\.$/ {
      name = $0; sub(/^Action start [0-9:]+: /, "", name); sub(/\.$/, "", name)
      # Wine runs the execution script inside InstallFinalize: deferred
      # actions show once when scheduled and once more when they run.
      if (name == "InstallFinalize" && !script_shown) { print "Execution script:"; script_shown = 1 }
      if (name in follow) { current = name; print "Action start: " name }
      in_property = ""
      next
    }
    current != "" {
      if ($0 ~ ("^Action ended [0-9:]+: " current "\\. Return value "))  {
        value = $0; sub(/.*Return value /, "", value); sub(/\.$/, "", value)
        print "Action ended: " current ", return value " value
        current = ""
      } else {
        print
      }
      next
    }
    /^Property\([SC]\): / {
      in_property = $0; sub(/^Property\([SC]\): /, "", in_property); sub(/ = .*/, "", in_property)
      value = $0; sub(/^Property\([SC]\): [^ ]* = /, "", value)
      dump[in_property] = value
      next
    }
    in_property != "" && !opens_record($0) { dump[in_property] = dump[in_property] "\n" $0; next }
    { in_property = "" }
    END {
      for (i = 1; i <= m; i++) {
        if (p[i] in dump) print "Property " p[i] " = " dump[p[i]]
        else print "Property " p[i] " is not set"
      }
      if (current != "") print "Log ends inside action " current
    }'
}


# The transcript as both architectures show it: the 32-bit Program Files
# folder read as the 64-bit one, and each run of the target search's
# per-directory line pairs in name order.
even_out() {
  sed -e 's/C:\\Program Files (x86)\\/C:\\Program Files\\/g' \
      -e 's/run="{[0-9A-F-]*}"/run="{RUN}"/g' \
      -e "s/product=\"${wixl_product_code:-none}\"/product=\"{PRODUCT}\"/g" \
      -e 's/C:\\users\\[^\\"]*\\/C:\\users\\USER\\/g' |
    awk '
      function flush(   i, j, t) {
        for (i = 2; i <= n; i++)
          for (j = i; j > 1 && key[j - 1] > key[j]; j--) {
            t = key[j]; key[j] = key[j - 1]; key[j - 1] = t
            t = pair[j]; pair[j] = pair[j - 1]; pair[j - 1] = t
          }
        for (i = 1; i <= n; i++) print pair[i]
        n = 0
      }
      pending != "" { n++; pair[n] = pending "\n" $0; key[n] = $0; pending = ""; next }
      /Find directories: Checking directory found/ { pending = $0; next }
      { flush(); print }
      END { if (pending != "") { n++; pair[n] = pending; key[n] = "" } flush() }'
}

# run_msiexec SCENARIO STEP PACKAGE ARGS...: one msiexec run in the
# scenario's prefix; sets code and log.
run_msiexec() {
  local scenario=$1 step=$2 package=$3 dir
  shift 3
  dir=$(package_dir "$package") || return 1
  log=$dir/$scenario.$step.log
  (cd "$dir" && WINEPREFIX=$prefix timeout "$command_timeout" "$wine_loader" msiexec \
     /"$1" "$package.msi" "${@:2}" /qn /l*v "$scenario.$step.log" >"$scenario.$step.out" 2>&1 </dev/null)
  code=$?
  actions=$(custom_actions "$dir")
  # A package's own ProductCode is new with each build when wixl makes it.
  wixl_product_code=$(msiinfo export "$dir/$package.msi" Property |
    awk -F'\t' '$1 == "ProductCode" { sub(/\r$/, "", $2); print $2 }')
}

# file_step delete|mkdir PATH: PATH (Windows form) below the Program Files folder.
file_step() {
  local path=$prefix/drive_c/$program_files_dir/${2//\\//}
  case $1 in
    delete) rm -rf -- "$path" ;;
    mkdir) mkdir -p -- "$path" ;;
  esac
}

echo "wine ($arch): $("$wine_loader" --version 2>/dev/null)"
suite_start=$(date +%s.%N)
template=$work/template-prefix
prefixes+=("$template")
start=$(date +%s.%N)
# wine64 makes the prefix: a WoW64 one, which the 32-bit loader runs in too.
if ! WINEPREFIX=$template timeout "$command_timeout" "$wine64_loader" wineboot -i >"$work/wineboot.out" 2>&1; then
  echo "FAIL: wineboot -i did not finish: $(tail -5 "$work/wineboot.out")"
  exit 1
fi
# The registry reaches the disk when the prefix's server ends.
WINEPREFIX=$template timeout "$command_timeout" "$wine_server" -w
echo "wineboot: $(elapsed "$start") s"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
for name in "${packages[@]}"; do
  if [ ! -d "$here/packages/$name" ]; then
    fail "no package $name under $here/packages"
    continue
  fi
  if [ -f "$here/packages/$name/operations.txt" ]; then
    plan=$(rows "$here/packages/$name/operations.txt")
  else
    plan=$'install 0\nrepair 0\nuninstall 0'
  fi
  [ -n "$(tr -d ' \t\n' <<<"$plan")" ] || continue   # built only for other scenarios
  prefix=$work/prefix-$name
  cp -a "$template" "$prefix"
  prefixes+=("$prefix")
  seen=" "
  while read -r step rest; do
    [ -n "$step" ] || continue
    case $step in
      delete|mkdir) file_step "$step" "$rest"; continue ;;
    esac
    read -r expected_code package extra <<<"$rest"
    # NAME=VALUE words after the package are properties of the command line.
    properties=()
    if [[ $package == *=* ]]; then
      extra="$package${extra:+ $extra}"
      package=
    fi
    while [[ $extra == *=* ]]; do
      read -r property extra <<<"$extra"
      [[ $property == *=* ]] || { extra="$property${extra:+ $extra}"; break; }
      properties+=("$property")
    done
    package=${package:-$name}
    case $step in
      install|major-upgrade) arguments=(i "${properties[@]}") ;;
      repair) arguments=(i REINSTALL=ALL REINSTALLMODE=omus) ;;
      minor-upgrade) arguments=(i REINSTALL=ALL REINSTALLMODE=vomus) ;;
      uninstall) arguments=(x "${properties[@]}") ;;
      *) fail "$name: unknown step $step"; continue ;;
    esac
    if [[ $seen == *" $step "* ]] || [ -n "$extra" ] || ! [[ $expected_code =~ ^[0-9]+$ ]]; then
      fail "$name: bad step \"$step $rest\" (a step takes CODE [PACKAGE] and comes once)"
      continue
    fi
    seen+="$step "
    start=$(date +%s.%N)
    if ! run_msiexec "$name" "$step" "$package" "${arguments[@]}"; then
      fail "$name $step: package $package not built"
      continue
    fi
    seconds=$(elapsed "$start")
    actual=$work/$name.$step.transcript
    if [ -f "$log" ]; then
      transcript "$log" "$code" $actions | even_out >"$actual"
    else
      echo "msiexec exit code: $code (no log written)" >"$actual"
    fi
    expected=$here/expected/$name.$step.txt
    verdict=ok
    if [ "$code" != "$expected_code" ]; then
      verdict="FAIL (msiexec exit code $code, expected $expected_code)"
    fi
    if [ "${TESSALINE_WINE_UPDATE:-}" = 1 ]; then
      cp "$actual" "$expected"
    elif [ ! -f "$expected" ]; then
      verdict="FAIL (no expected file $expected)"
    elif ! diff -u "$expected" "$actual" >"$work/$name.$step.diff"; then
      verdict="FAIL (transcript differs)"
    fi
    echo "$name $step: $verdict ($seconds s)"
    if [ "$verdict" != ok ]; then
      failures=$((failures + 1))
      [ -s "$work/$name.$step.diff" ] && cat "$work/$name.$step.diff"
    fi
  done <<<"$plan"
done

echo "wine end-to-end ($arch): $(elapsed "$suite_start") s in all"
if [ "$failures" -ne 0 ]; then
  echo "wine end-to-end ($arch): $failures failure(s)"
  exit 1
fi
echo "wine end-to-end ($arch): all runs passed"
