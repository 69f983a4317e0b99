#!/usr/bin/env bash
# Every screenshot of a tour's folder on one sheet, each picture named under it: DIR/contact.png.
#   contact_sheet.sh DIR
set -euo pipefail
dir=$1
shots=()
for png in "$dir"/*.png; do
    case "$(basename "$png")" in contact.png | failed.png) ;; *) shots+=("$png") ;; esac
done
[ ${#shots[@]} -gt 0 ] || exit 0
montage -font /usr/share/fonts/truetype/noto/NotoSans-Regular.ttf -pointsize 11 -label '%t' -geometry 180x320+4+4 -tile 8x \
    -background '#f4f4f4' "${shots[@]}" "$dir/contact.png"
