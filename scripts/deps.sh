#!/usr/bin/env bash
# Makes sure the packages that building and testing need are present:
# installs the missing ones when it can (root with apt-get), otherwise says
# exactly what to install and fails.
set -euo pipefail

needed=(cmake g++ ninja-build python3 libgtest-dev libgmock-dev libbenchmark-dev libgmp-dev
        tmux clang libclang-rt-14-dev clang-format file locales)
if [ "${1:-}" = "--run-only" ]; then needed=(cmake g++ ninja-build); fi

missing=()
for package in "${needed[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
