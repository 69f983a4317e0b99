"""Song statistics: the song list's "tiles" and "max_score" come from the game's own chart reader.

Runs `songtool stats` on the package built so far and copies the two figures of every song
from output/song_info_print.json into data/song_list.data, so the list can never disagree
with the charts. Any failure of the tool stops the build.
"""
import json
import shutil
import subprocess

from tools.package_formats import decode_data, encode_data
from tools.stage_error import StageError


def fail(message):
    raise StageError(f"song statistics: {message}")


def run(ctx):
    data_dir = ctx.work / "song_stats"
    shutil.rmtree(data_dir, ignore_errors=True)
    data_dir.mkdir(parents=True)
    command = [ctx.songtool, "stats", "--package", str(ctx.out), "--data", str(data_dir)]
    try:
        result = subprocess.run(command, capture_output=True, text=True, timeout=600)
    except (OSError, subprocess.TimeoutExpired) as error:
        fail(f"cannot run {' '.join(command)}: {error}")
    for line in (result.stdout + result.stderr).splitlines():
        ctx.log(f"songtool: {line}")
    if result.returncode != 0:
        fail(f"songtool exited with status {result.returncode}")
    report_path = data_dir / "output" / "song_info_print.json"
    try:
        report = json.loads(report_path.read_text(encoding="utf-8"))
    except (OSError, ValueError) as error:
        fail(f"no readable report {report_path}: {error}")

    list_path = ctx.out / "data" / "song_list.data"
    song_list = decode_data(list_path.read_text(encoding="ascii"))
    ours = song_list["song_list"]
    theirs = report.get("song_list") if isinstance(report, dict) else None
    if not isinstance(theirs, list) or len(theirs) != len(ours):
        fail(f"the report lists {len(theirs) if isinstance(theirs, list) else 'no'} songs, "
             f"the song list {len(ours)}")
    for entry, figures in zip(ours, theirs):
        if figures.get("id") != entry["id"]:
            fail(f"the report's song {figures.get('id')} stands where {entry['id']} should")
        tiles, score = figures.get("tiles"), figures.get("max_score")
        if not isinstance(tiles, int) or not isinstance(score, int) or tiles <= 0:
            fail(f"{entry['name']}: the chart gives no tiles")
        entry["tiles"] = tiles
        entry["max_score"] = score
    list_path.write_text(encode_data(song_list), encoding="ascii")
    total = sum(entry["tiles"] for entry in ours)
    ctx.log(f"statistics of {len(ours)} songs, {total} tiles in all")
