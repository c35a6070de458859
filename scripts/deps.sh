#!/usr/bin/env bash
# Makes sure the Debian packages that building and testing need are present:
# as root with apt-get it installs the missing ones; otherwise, or when that
# fails, it prints the exact apt-get line that installs them and fails.
# Usage: scripts/deps.sh [--run-only | --ports]
#   --run-only  only what scripts/run needs: a compiler, CMake, Ninja and the
#               terminal database's library (libncurses-dev). Without dpkg
#               (another distribution) these are checked as they are: the
#               commands on the PATH and a program built with term.h.
#   --ports     what scripts/test-ports adds: the cross compilers, qemu-user and
#               libc++; and arm64, i386 and s390x among dpkg's architectures.
# Everything it prints goes to standard error, so that a script that calls it
# keeps its standard output for its own results.
set -euo pipefail
exec 1>&2

run_packages=(cmake g++ ninja-build libncurses-dev)
test_packages=(python3 libgtest-dev libgmock-dev libbenchmark-dev libgmp-dev tmux clang
               clang-format file dpkg-dev lintian locales ncurses-term kitty-terminfo
               screen python3-pyte gcovr groff-base)

# The other architectures' libraries are Debian's packages of them, fetched
# and unpacked by scripts/test-ports into a folder of its own: installed
# beside the host's, each would have to match the host's C library version
# for version, and a port's archive lagging behind would block both. dpkg
# only has to know the architectures, so that apt-get has their lists.
# googletest's sources are built again against libc++.
port_architectures=(arm64 i386 s390x)
port_packages=(g++-aarch64-linux-gnu g++-i686-linux-gnu g++-s390x-linux-gnu qemu-user libc++-dev
               libc++abi-dev googletest)

architectures=()
case "${1:-}" in
  --run-only) needed=("${run_packages[@]}") fuzzing=false ;;
  --ports) needed=("${port_packages[@]}") fuzzing=false architectures=("${port_architectures[@]}") ;;
  "") needed=("${run_packages[@]}" "${test_packages[@]}") fuzzing=true ;;
  *) echo "usage: scripts/deps.sh [--run-only | --ports]"; exit 2 ;;
esac

# What scripts/run's build uses, looked for as it is: CMake and Ninja on the
# PATH, the C++ compiler that CMake would take, and term.h with libtinfo or
# libncurses, tried by building a program that uses them.
check_run_tools() {
  local missing=() compiler='' candidate library probe
  command -v cmake >/dev/null || missing+=("CMake (cmake)")
  command -v ninja >/dev/null || command -v ninja-build >/dev/null || command -v samu >/dev/null ||
    missing+=("Ninja (ninja)")
  if [ -n "${CXX:-}" ]; then
    command -v "${CXX%% *}" >/dev/null && compiler=$CXX
  else
    for candidate in c++ g++ clang++; do
      if command -v "$candidate" >/dev/null; then compiler=$candidate && break; fi
    done
  fi
  if [ -z "$compiler" ]; then
    missing+=("a C++ compiler (${CXX:-c++, g++ or clang++})")
  else
    probe=$(mktemp -d)
    printf '#include <term.h>\nint main() { return setupterm(nullptr, 1, nullptr); }\n' \
      >"$probe/probe.cpp"
    local found=false
    for library in tinfo ncurses; do
      # shellcheck disable=SC2086  # CXX may carry its own options
      if $compiler "$probe/probe.cpp" -o "$probe/probe" "-l$library" >/dev/null 2>&1; then
        found=true && break
      fi
    done
    rm -rf "$probe"
    $found || missing+=("the terminal database's library (ncurses: term.h, libtinfo or libncurses)")
  fi
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "deps.sh: no dpkg here, and scripts/run needs what is missing:"
  printf 'deps.sh:   %s\n' "${missing[@]}"
  return 1
}

# Without dpkg there is no package to ask about.
if ! command -v dpkg-query >/dev/null; then
  if [ "${1:-}" = --run-only ]; then
    check_run_tools
    exit
  fi
  echo "deps.sh: no dpkg here: the packages that the tests need are named as Debian's;" \
    "install their equivalents, or use scripts/run, which needs only a compiler, CMake," \
    "Ninja and ncurses"
  exit 1
fi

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
# An architecture dpkg does not know yet has no package lists either.
new_architectures=()
for architecture in "${architectures[@]}"; do
  { dpkg --print-architecture && dpkg --print-foreign-architectures; } | grep -qx "$architecture" ||
    new_architectures+=("$architecture")
done
[ ${#missing[@]} -eq 0 ] && [ ${#new_architectures[@]} -eq 0 ] && exit 0

if ! $as_root; then
  for architecture in "${new_architectures[@]}"; do
    echo "deps.sh: first: ${sudo:+$sudo }dpkg --add-architecture $architecture"
  done
  [ ${#new_architectures[@]} -eq 0 ] || echo "deps.sh: then: ${sudo:+$sudo }apt-get update"
  [ ${#missing[@]} -eq 0 ] && exit 1
  if $fuzzing && [ -z "$runtime" ]; then
    # Neither clang nor the package lists: apt-get knows nothing yet.
    echo "deps.sh: no package lists; after installing these, run scripts/deps.sh again:" \
      "it names the clang runtime (libFuzzer) of the clang installed"
    echo "deps.sh: first: ${sudo:+$sudo }apt-get update"
  fi
  fail_with_line "${missing[@]}"
fi

for architecture in "${new_architectures[@]}"; do
  echo "deps.sh: adding the architecture $architecture to dpkg"
  dpkg --add-architecture "$architecture"
done
if [ ${#missing[@]} -gt 0 ]; then
  apt_install "${missing[@]}"
elif [ ${#new_architectures[@]} -gt 0 ]; then
  apt-get update -qq || true
fi
if $fuzzing && [ -z "$runtime" ]; then
  runtime=$(fuzzer_runtime) || {
    echo "deps.sh: clang is installed but its package names no clang-N version"
    exit 1
  }
  installed "$runtime" || apt_install "$runtime"
fi
