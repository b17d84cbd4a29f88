#!/usr/bin/env bash
# Installs the Debian packages Decant needs to build, test and run.
# Idempotent: does nothing when everything is already there.
set -euo pipefail

PKGS=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-mixer-dev libstb-dev libpng-dev
  nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev lld
  xvfb xauth fonts-dejavu-core hyperfine time
  file desktop-file-utils
)

missing=()
for p in "${PKGS[@]}"; do
  if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" != "install ok installed" ]; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "decant: installing missing Debian packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "decant: need root or sudo to install: ${missing[*]}" >&2; exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
# A fresh machine may still be running its own apt: wait for the dpkg and list
# locks (up to DECANT_APT_LOCK_WAIT seconds) instead of failing at once.
LOCK_WAIT=(-o "DPkg::Lock::Timeout=${DECANT_APT_LOCK_WAIT:-600}")
$SUDO apt-get "${LOCK_WAIT[@]}" update -qq
$SUDO apt-get "${LOCK_WAIT[@]}" install -y -qq --no-install-recommends "${missing[@]}"
