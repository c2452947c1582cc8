#!/usr/bin/env bash
# The desktop's files about the game, as the tools of the desktop check them: the AppStream
# metainfo (appstreamcli, without the network: its screenshots are not fetched) and the desktop
# entry (desktop-file-validate). Any complaint fails.
set -euo pipefail
cd "$(dirname "$0")/.."
appstreamcli validate --no-net --pedantic assets/*.metainfo.xml
desktop-file-validate assets/bangbang.desktop
echo "metadata: the metainfo and the desktop entry are valid"
