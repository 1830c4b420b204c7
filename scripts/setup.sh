#!/bin/sh
# Installs the Debian packages Branchline needs to build, test and run.
# Idempotent and quiet when everything is present.
set -e
PKGS="g++ cmake make clang-format qt6-base-dev qt6-svg-dev libgtest-dev fp-compiler fp-units-rtl xvfb xauth xdotool imagemagick fonts-dejavu-core"
missing=""
for p in $PKGS; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0
echo "setup: installing$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends $missing >/dev/null
