#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the programs need.
# Idempotent: packages already present are left alone. Fails loudly on any error.
set -euo pipefail

packages=(
  # toolchain
  build-essential g++ cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  gfortran python3
  # the sanitizer pass and the fuzz programs (one clang build, .ci/run and
  # scripts/fuzz.sh): clang and its libFuzzer and sanitizer runtimes
  clang libclang-rt-14-dev
  # the linker CI's builds use (.ci/run)
  lld
  # the system's own dependencies
  zlib1g-dev libjpeg-dev libpng-dev
  libvtk9-dev libvtk9-qt-dev
  # GUI
  qtbase5-dev libqt5charts5-dev libqt5opengl5-dev libqt5svg5-dev
  # the screens ask for "Verdana", which Debian does not ship: the program
  # substitutes DejaVu Sans, so text metrics are the same on every machine
  fonts-dejavu-core
  # downloads, zip archives, project database; the download tests make their
  # own certificate with the openssl command
  libcurl4-openssl-dev libminizip-dev libsqlite3-dev openssl
  # headless GUI and 3-D tests
  xvfb xauth libgl1-mesa-dri
  # the report tests read the PDFs they print apart from the printing code
  # (pdfinfo, pdftotext)
  poppler-utils
  # DXF drawings under the plan: dxflib reads them (GPL-2.0-or-later, see
  # COPYING); the reader's tests check it against drawings written and read
  # back by ezdxf (tests only, run with Debian's /usr/bin/python3)
  libdxflib-dev python3-ezdxf
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "install-deps: done"
