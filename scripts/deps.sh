#!/usr/bin/env bash
# Makes sure the Debian packages that building and testing need are present:
# as root with apt-get it installs the missing ones; otherwise, or when that
# fails, it prints the exact apt-get line that installs them and fails.
# Usage: scripts/deps.sh [--run-only]
#   --run-only  only what scripts/run needs: a compiler, CMake, Ninja and the
#               terminal database's library (libncurses-dev).
# Everything it prints goes to standard error, so that a script that calls it
# keeps its standard output for its own results.
set -euo pipefail
exec 1>&2

run_packages=(cmake g++ ninja-build libncurses-dev)
test_packages=(python3 libgtest-dev libgmock-dev libbenchmark-dev libgmp-dev tmux clang
               clang-format file dpkg-dev lintian locales ncurses-term kitty-terminfo
               screen python3-pyte gcovr groff-base)

case "${1:-}" in
  --run-only) needed=("${run_packages[@]}") fuzzing=false ;;
  "") needed=("${run_packages[@]}" "${test_packages[@]}") fuzzing=true ;;
  *) echo "usage: scripts/deps.sh [--run-only]"; exit 2 ;;
esac

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
known() { apt-cache show --no-all-versions "$1" >/dev/null 2>&1; }

# libFuzzer comes with the clang runtime of the same major version as the
# clang that Debian's "clang" package stands for: libclang-rt-N-dev, or
# libclang-common-N-dev on releases that had no separate runtime package.
# The version comes from the installed clang, or else from the package lists;
# with neither there is no name to give.
fuzzer_runtime() {
  local major candidate
  major=$({ dpkg-query -W -f='${Depends}' clang 2>/dev/null || apt-cache depends clang 2>/dev/null; } |
    grep -o 'clang-[0-9][0-9]*' | head -n 1 | cut -d- -f2 || true)
  [ -n "$major" ] || return 1
  for candidate in "libclang-rt-$major-dev" "libclang-common-$major-dev"; do
    if installed "$candidate" || known "$candidate"; then
      echo "$candidate"
      return 0
    fi
  done
  echo "libclang-rt-$major-dev"
}

missing_of() {
  local package
  for package in "$@"; do installed "$package" || echo "$package"; done
}

as_root=false
if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then as_root=true; fi
sudo=sudo
if [ "$(id -u)" -eq 0 ]; then sudo=; fi

fail_with_line() {
  echo "deps.sh: missing packages: $*"
  echo "deps.sh: install them with: ${sudo:+$sudo }apt-get install $*"
  exit 1
}

updated=false
apt_install() {
  echo "deps.sh: installing: $*"
  if ! $updated; then
    apt-get update -qq || true
    updated=true
  fi
  # apt-get's own output only when it fails: it would bury what the caller prints.
  local log
  log=$(mktemp)
  if ! DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$@" \
    >"$log" 2>&1; then
    tail -n 20 "$log"
    rm -f "$log"
    echo "deps.sh: apt-get could not install them"
    fail_with_line "$@"
  fi
  rm -f "$log"
}

mapfile -t missing < <(missing_of "${needed[@]}")
runtime=
if $fuzzing && runtime=$(fuzzer_runtime) && ! installed "$runtime"; then missing+=("$runtime"); fi
[ ${#missing[@]} -eq 0 ] && exit 0

if ! $as_root; then
  if $fuzzing && [ -z "$runtime" ]; then
    # Neither clang nor the package lists: apt-get knows nothing yet.
    echo "deps.sh: no package lists; after installing these, run scripts/deps.sh again:" \
      "it names the clang runtime (libFuzzer) of the clang installed"
    echo "deps.sh: first: ${sudo:+$sudo }apt-get update"
  fi
  fail_with_line "${missing[@]}"
fi

apt_install "${missing[@]}"
if $fuzzing && [ -z "$runtime" ]; then
  runtime=$(fuzzer_runtime) || {
    echo "deps.sh: clang is installed but its package names no clang-N version"
    exit 1
  }
  installed "$runtime" || apt_install "$runtime"
fi
