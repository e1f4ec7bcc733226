#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are missing.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-translations-l10n libjpeg62-turbo-dev libxml2-dev libgtest-dev
    fonts-ipafont-gothic
    # The tool bar's B, I and U are drawn in DejaVu Serif (the italic is in -extra).
    fonts-dejavu-core fonts-dejavu-extra
    libpng-dev libcairo2-dev
    qt6-l10n-tools qt6-tools-dev
)
case "${1:-}" in
    --tests) packages+=(libxml2-utils libjpeg-turbo-progs xvfb openbox xdotool xclip x11-utils
        poppler-utils netpbm at-spi2-core python3-pyatspi dbus-x11
        desktop-file-utils shared-mime-info libglib2.0-bin) ;;
    # rsvg-convert, which scripts/make-icons.sh draws the icon's PNG sizes with.
    --icons) packages+=(librsvg2-bin) ;;
    --fuzz) packages+=(clang libclang-rt-14-dev) ;;
    # A real spreadsheet for the clipboard tests, which skip without it.
    --spreadsheet) packages+=(libreoffice-calc) ;;
esac

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
