#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need; does nothing when all are present.
set -euo pipefail
packages=(
  build-essential cmake pkg-config git python3
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libfontconfig-dev libfribidi-dev
  libsndfile1-dev libsoxr-dev libcurl4-openssl-dev libssl-dev
  nlohmann-json3-dev libsqlite3-dev libtomlplusplus-dev libfmt-dev libspdlog-dev
  libcairo2-dev libcpp-httplib-dev libebur128-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang-14 libclang-rt-14-dev lld
  sqlite3 nginx-light curl
  fonts-dejavu-core fonts-noto-cjk fonts-noto-core
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages: ${missing[*]} (run as root, or install them with apt-get)" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
