"""Pictures: draws every picture of assets/art/manifest.json, packs the sprite frames into
their sheets, writes the single pictures, digit atlases and particle files.

The drawings are the Python modules in assets/art/ (they write SVG); rsvg-convert renders
them, cached in the work folder by content. They draw from the checked theme list, and the
language sheets are drawn for every folder of the checked language list. The stage fails
when a picture of the manifest, a theme's picture or a picture named by the data files was
not produced.
"""
import importlib.util
import json
import pathlib
import shutil
import sys

from tools.art import packer, plist, raster, registry
from tools.art.svg import Doc
from tools.stage_error import StageError
from tools.stages.data import read_languages, read_themes

# The drawing modules live in assets/, which the build watches: keep it free of caches.
sys.dont_write_bytecode = True

PADDING = 2
# Filtered drawing samples half a pixel past a frame's rectangle; where the frame's edge is
# opaque, transparent padding there would darken the edge into a seam (long tiles stack their
# cells edge to edge), so the edge pixels are repeated this far into the padding.
EDGE = 1
MAX_SHEET = 4096
# A sheet keeps of each frame only its drawing and this many fully transparent pixels around it
# (the sprite draws the frame where the whole picture would be): filtered drawing past the kept
# part then still finds the transparent pixels it found before. Nine-patch frames keep all, as
# their insets count from the picture's edges.
TRIM_KEEP = 2


def load_drawings(art_dir):
    if str(art_dir) not in sys.path:
        sys.path.insert(0, str(art_dir))
    for path in sorted(art_dir.glob("*.py")):
        if path.stem in sys.modules:
            continue
        spec = importlib.util.spec_from_file_location(path.stem, path)
        module = importlib.util.module_from_spec(spec)
        sys.modules[path.stem] = module
        spec.loader.exec_module(module)


def read_json(path):
    try:
        return json.loads(path.read_text(encoding="utf-8"))
    except (OSError, ValueError):
        return None


class Job:
    """One picture to draw: its package name, language (for language sheets) and entry."""

    def __init__(self, name, entry, lang=None):
        self.name = name
        self.entry = entry
        self.lang = lang
        self.sheet = entry.get("sheet")
        if self.sheet and "%s" in self.sheet:
            self.sheet = self.sheet.replace("%s", lang)
        self.svg = None
        self.path = None

    @property
    def out_kind(self):
        return "jpg" if self.name.endswith(".jpg") else "png"


# Sizes of the pictures the data files name, by their role.
DATA_SIZES = {"topic": [280, 224], "task": [56, 56], "task_disable": [56, 56]}


def data_pictures(assets):
    """Pictures the data files name: {name: fields}, fields holding the role ("topic",
    "task", "task_disable"), the position in the list, the item's id and, for topics, the
    background colour."""
    found = {}
    for stem, keys in (("task_list", (("icon", "task"), ("icon_disable", "task_disable"))),
                       ("topic_list", (("icon", "topic"),))):
        data = read_json(assets / "data" / f"{stem}.json")
        if not isinstance(data, list):
            continue
        for position, item in enumerate(data):
            if not isinstance(item, dict):
                continue
            for key, role in keys:
                name = item.get(key)
                if isinstance(name, str) and name and name not in found:
                    color = item.get("bgColor")
                    found[name] = {"role": role, "position": position, "name": name,
                                   "id": item.get("id") if isinstance(item.get("id"), int) else position + 1,
                                   "color": color if isinstance(color, list) and len(color) == 3 else None}
    return found


def theme_sheet(theme_type):
    """The sheet of a theme's tile frames: the game loads only the chosen theme's."""
    return f"img/block_{theme_type}.plist"


def theme_requirements(themes):
    """Frames and backgrounds every theme of the theme list needs."""
    needed = {}
    for theme in themes:
        t = theme["type"]
        for part in ("", "_pressed", "_long_press_top", "_long_a", "_long_b", "_long_c",
                     "_light_spot", "_light_spot_1", "_light_spot_2"):
            needed[f"block_{t}{part}.png"] = f"theme '{t}'"
        needed[f"color/icon_{t}.png"] = f"theme '{t}'"
        needed[f"img/game_bg_{theme['bg']}.jpg"] = f"theme '{t}'"
    return needed


def check_layout(sheet, size, rects):
    """Frames must lie inside the sheet and keep the padding between each other."""
    found = []
    items = sorted(rects.items())
    for i, (name, (x, y, w, h)) in enumerate(items):
        if x < 0 or y < 0 or x + w > size[0] or y + h > size[1]:
            found.append(f"{sheet}: {name} lies outside the sheet")
        for other, (ox, oy, ow, oh) in items[i + 1:]:
            if x < ox + ow + PADDING and ox < x + w + PADDING and y < oy + oh + PADDING and oy < y + h + PADDING:
                found.append(f"{sheet}: {name} and {other} overlap")
    return found


def make_particle(source, texture_name):
    data = read_json(source)
    if not isinstance(data, dict):
        raise StageError(f"art: {source} is not a JSON object")
    data = dict(data)
    # The engine finds the texture beside the particle file first.
    data["textureFileName"] = texture_name.rsplit("/", 1)[-1]
    return plist.dumps(data)


def run(ctx):
    art_dir = ctx.assets / "art"
    manifest = read_json(art_dir / "manifest.json")
    if not isinstance(manifest, dict):
        raise StageError("art: assets/art/manifest.json is missing or not valid JSON")
    themes = read_themes(ctx.assets)
    languages = [language["type"] for language in read_languages(ctx.assets)]
    load_drawings(art_dir)
    registry.use_theme_list(themes)
    pictures = manifest["pictures"]
    partial = getattr(ctx, "art_partial", False)  # previews may lack drawings

    data_named = data_pictures(ctx.assets)
    jobs = draw(plan(pictures, languages, data_named), partial)
    problems = []
    renderer = raster.Renderer(ctx.work / "art-cache")
    render(renderer, jobs, problems)
    sheets = {}
    for job in jobs:
        if job.entry["kind"] == "frame":
            sheets.setdefault(job.sheet, []).append(job)
    seen = startup_frames(sheets, problems)
    produced = set()
    for sheet, members in sorted(sheets.items()):
        write_sheet(ctx, renderer, sheet, members, produced, problems)
    copy_files(ctx, jobs, produced)
    write_particles(ctx, art_dir, pictures, produced, problems)
    check_produced(ctx, pictures, languages, themes, data_named, seen, produced, problems)
    if problems and not partial:
        raise StageError("art: " + "; ".join(problems))
    for problem in problems:
        ctx.log(f"art (preview): {problem}")

    renderer.prune()
    index = [{"name": j.name, "lang": j.lang, "sheet": j.sheet, "kind": j.entry["kind"],
              "path": str(j.path)} for j in jobs]
    (ctx.work / "art-index.json").write_text(json.dumps(index, indent=1), encoding="utf-8")
    ctx.log(f"art: {len(jobs)} pictures ({renderer.drawn} drawn now, the rest cached), "
            f"{len(sheets)} sheets")


def plan(pictures, languages, data_named):
    """Every picture to draw: the manifest's (language sheets once per language) and those the
    data files name that the manifest does not."""
    jobs = []
    for name, entry in pictures.items():
        if entry["kind"] == "particle":
            continue
        if "%s" in entry.get("sheet", ""):
            jobs += [Job(name, entry, lang) for lang in languages]
        else:
            jobs.append(Job(name, entry))
    for name, fields in sorted(data_named.items()):
        if name not in pictures:
            job = Job(name, {"kind": "file", "size": DATA_SIZES[fields["role"]]})
            job.data_fields = fields
            jobs.append(job)
    return jobs


def draw(jobs, partial):
    """The jobs drawn into SVG. Fails naming every drawing that is missing (unless partial)
    or broken."""
    problems = []
    drawn = []
    for job in jobs:
        func, fields = registry.find(job.name)
        if func is None and getattr(job, "data_fields", None):
            func, fields = registry.find("@" + job.data_fields["role"])
            fields = dict(job.data_fields)
        if func is None:
            if not partial:
                problems.append(f"no drawing for {job.name}")
            continue
        w, h = job.entry["size"]
        doc = Doc(w, h)
        if job.lang:
            fields["lang"] = job.lang
        try:
            func(doc, **fields)
        except Exception as error:  # report every broken drawing at once
            problems.append(f"drawing {job.name}{' (' + job.lang + ')' if job.lang else ''} failed: {error!r}")
            continue
        job.svg = doc.svg()
        drawn.append(job)
    if problems:
        raise StageError("art: " + "; ".join(problems))
    return drawn


def render(renderer, jobs, problems):
    """Renders the jobs (cached, in parallel); a picture of another size than the manifest's
    is a problem."""
    paths = renderer.many([(job.out_kind, job.svg) for job in jobs])
    for job, path in zip(jobs, paths):
        job.path = path
        if job.out_kind == "png":
            size = list(raster.png_size(path))
            if size != job.entry["size"]:
                problems.append(f"{job.name} drew {size}, the manifest says {job.entry['size']}")


def startup_frames(sheets, problems):
    """Frame name -> its start-up sheet ("img/"). A frame in two start-up sheets, or in a
    language sheet as well, is a problem."""
    seen = {}
    for sheet in [s for s in sheets if s.startswith("img/")]:
        for job in sheets[sheet]:
            if job.name in seen:
                problems.append(f"frame {job.name} is in {seen[job.name]} and {sheet}")
            seen[job.name] = sheet
    for sheet in sheets:
        if sheet.startswith("language/"):
            for job in sheets[sheet]:
                if job.name in seen:
                    problems.append(f"language frame {job.name} is also in {seen[job.name]}")
    return seen


def write_sheet(ctx, renderer, sheet, members, produced, problems):
    """Packs the frames into the sheet's texture and writes it with its property list."""
    kept = {j.name: (j.path, (0, 0, *j.entry["size"])) if j.name.endswith(".9.png")
            else renderer.trimmed(j.path, TRIM_KEEP) for j in members}
    size, places = packer.pack({n: box[2:] for n, (_, box) in kept.items()},
                               padding=PADDING, max_side=MAX_SHEET)
    # Each frame sits one pixel into its padded box, ringed by copies of its own edge.
    places = {n: (x + EDGE, y + EDGE) for n, (x, y) in places.items()}
    by_name = {j.name: j for j in members}
    problems += check_layout(sheet, size, {n: (x, y, *kept[n][1][2:]) for n, (x, y) in places.items()})
    picture = renderer.sheet(size, [(kept[n][0], x, y) for n, (x, y) in sorted(places.items())],
                             edge=EDGE)
    texture = sheet[:-len(".plist")] + ".png"
    target = ctx.out / texture
    target.parent.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(picture, target)
    frames = {n: (x, y, *kept[n][1][2:], (*kept[n][1][:2], *by_name[n].entry["size"]))
              for n, (x, y) in places.items()}
    (ctx.out / sheet).write_text(plist.sprite_sheet(texture.rsplit("/", 1)[-1], size, frames),
                                 encoding="utf-8")
    produced.update(f"{sheet}:{n}" for n in places)
    produced.add(sheet)
    produced.add(texture)
    ctx.log(f"art: {sheet} {size[0]}x{size[1]}, {len(places)} frames")


def copy_files(ctx, jobs, produced):
    """Single pictures, atlases and frames that are also files, as they were rendered."""
    for job in jobs:
        if job.entry["kind"] in ("file", "atlas") or job.entry.get("file_too"):
            target = ctx.out / job.name
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(job.path, target)
            produced.add(job.name)


def write_particles(ctx, art_dir, pictures, produced, problems):
    """The particle files, from their sources in assets/art/particles/."""
    for name, entry in pictures.items():
        if entry["kind"] != "particle":
            continue
        source = art_dir / "particles" / (pathlib.Path(name).stem + ".json")
        if not source.exists():
            problems.append(f"no particle source {source.relative_to(ctx.assets)} for {name}")
            continue
        if entry["texture"] not in pictures or not (ctx.out / entry["texture"]).exists():
            problems.append(f"{name}: texture {entry['texture']} was not produced")
        target = ctx.out / name
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(make_particle(source, entry["texture"]), encoding="utf-8")
        produced.add(name)


def check_produced(ctx, pictures, languages, themes, data_named, seen, produced, problems):
    """Everything the manifest, the themes and the data files name was produced."""
    for name, entry in pictures.items():
        if entry["kind"] == "frame":
            sheet_names = [entry["sheet"].replace("%s", l) for l in languages] \
                if "%s" in entry["sheet"] else [entry["sheet"]]
            for sheet in sheet_names:
                if f"{sheet}:{name}" not in produced:
                    problems.append(f"frame {name} missing from {sheet}")
        elif name not in produced:
            problems.append(f"{name} was not produced")
    for name, why in theme_requirements(themes).items():
        if name.endswith(".png") and name not in seen:
            problems.append(f"{name} ({why}) is not in a start-up sheet")
        elif name.startswith("block_") and seen[name] != theme_sheet(why.split("'")[1]):
            problems.append(f"{name} ({why}) is in {seen[name]}, not in its theme's sheet")
        elif name.endswith(".jpg") and name not in produced:
            problems.append(f"{name} ({why}) was not produced")
    for name in sorted(data_named):
        if not (ctx.out / name).exists():
            problems.append(f"{name} (named by the data files) was not produced")
