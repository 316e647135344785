# Sourced by the scripts that build or check a release: the toolchain its
# bytes are recorded for, as README.md's table "Toolchain" names it (one row
# a Debian package: | `package` | `version` |). Needs $root, the source tree.

# toolchain_recorded: "package version" lines, one a package of the table.
toolchain_recorded() {
  sed -n '/^## Toolchain/,/^## /s/^| `\([^`]*\)` | `\([^`]*\)` |.*/\1 \2/p' "$root/README.md"
}

# installed_version PACKAGE: its installed version (of this machine's
# architecture when it has several), or nothing.
installed_version() {
  dpkg-query -W -f='${Version}' "$1:$(dpkg --print-architecture)" 2>/dev/null ||
    dpkg-query -W -f='${Version}' "$1" 2>/dev/null || true
}

# toolchain_differences: one line for each package of the table installed at
# another version, or not at all.
toolchain_differences() {
  local package version installed
  while read -r package version; do
    installed=$(installed_version "$package")
    [ "$installed" = "$version" ] ||
      echo "  $package: $version in README.md, ${installed:-not installed} here"
  done < <(toolchain_recorded)
}
