"""Copies the committed sounds into the package: the piano samples assets/sound/music/*.mp3
to music/ and the effects assets/sound/audio/*.mp3 to audio/.

The samples are rendered from a soundfont by tools/sound/ ahead of time, so the build needs
neither the soundfont nor an encoder. A missing sample fails the build instead of leaving a
silent key.
"""
import shutil

from tools.piano_keys import all_keys, sample_path
from tools.stage_error import StageError

EFFECTS = ("error_piano", "use_coin", "game_over", "leveup", "unlock")


def _copy_folder(source, target):
    target.mkdir(parents=True, exist_ok=True)
    copied = set()
    for path in sorted(source.glob("*.mp3")):
        shutil.copyfile(path, target / path.name)
        copied.add(path.stem)
    return copied


def run(ctx):
    sound = ctx.assets / "sound"
    samples = _copy_folder(sound / "music", ctx.out / "music")
    effects = _copy_folder(sound / "audio", ctx.out / "audio")

    missing = [sample_path(name) for _, name in all_keys() if name not in samples]
    missing += [f"audio/{name}.mp3" for name in EFFECTS if name not in effects]
    if missing:
        raise StageError("sounds missing from assets/sound: " + ", ".join(missing))
    ctx.log(f"sound: {len(samples)} piano samples, {len(effects)} effects")
