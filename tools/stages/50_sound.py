"""Copies the committed sounds into the package: the piano samples assets/sound/music/*.mp3
to music/ and the effects assets/sound/audio/*.mp3 to audio/.

The samples are rendered from a soundfont by tools/sound/ ahead of time, so the build needs
neither the soundfont nor an encoder. A missing sample fails the build instead of leaving a
silent key.
"""
import importlib.util
import pathlib
import shutil

EFFECTS = ("error_piano", "use_coin", "game_over", "leveup", "unlock")


def _pitch_names(root):
    path = root / "tools" / "sound" / "render_piano.py"
    spec = importlib.util.spec_from_file_location("render_piano", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return [name for _, name in module.all_keys()]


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

    missing = [f"music/{name}.mp3" for name in _pitch_names(ctx.root) if name not in samples]
    missing += [f"audio/{name}.mp3" for name in EFFECTS if name not in effects]
    if missing:
        raise RuntimeError("sounds missing from assets/sound: " + ", ".join(missing))
    ctx.log(f"sound: {len(samples)} piano samples, {len(effects)} effects")
