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
# Cells of the pictures' shape: portrait phones, landscape windows.
read -r width height < <(identify -format '%w %h\n' "${shots[0]}")
if [ "$width" -gt "$height" ]; then cell=320x180; else cell=180x320; fi
montage -font /usr/share/fonts/truetype/noto/NotoSans-Regular.ttf -pointsize 11 -label '%t' -geometry ${cell}+4+4 -tile 8x \
    -background '#f4f4f4' "${shots[@]}" "$dir/contact.png"
