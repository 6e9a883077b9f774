#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; quiet and quick when all are there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config lld
  libprotobuf-dev protobuf-compiler
  libcurl4-openssl-dev libssl-dev libjsoncpp-dev zlib1g-dev libminizip-dev libjpeg62-turbo-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libcpp-httplib-dev
  clang libclang-rt-14-dev clang-format clang-tidy-14
  curl unzip python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
