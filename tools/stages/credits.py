"""The credits a player can read: credits/<folder>.txt for every interface language, from
assets/credits/credits.json (the headings in each language, the bodies) and the song list
(title in that language, composer or origin, year).

The song list keeps composer and year in its source only, so the game's song list stays as it
is; the credits are where they reach the package. A language without headings, or a song
without its composer or year, stops the build.
"""
from tools.stage_error import StageError
from tools.stages.data import LANGUAGE_KEYS, NAME_KEYS, load

HEADINGS = ("credits", "songs", "sounds", "fonts", "software", "licence")
# The song title member each interface language reads.
TITLE_KEYS = dict(zip(["english", "chinese", "chinese_tradition", "french", "italian", "german",
                       "spanish", "russian", "korean", "japanese", "portuguese", "arabic",
                       "vietnamese"],
                      ["nameEN", "nameCN", "nameTW", "nameFR", "nameIT", "nameDE", "nameES",
                       "nameRU", "nameKR", "nameJP", "namePT", "nameAR", "nameVN"]))
assert set(TITLE_KEYS) == set(LANGUAGE_KEYS) and set(TITLE_KEYS.values()) <= set(NAME_KEYS)


# Languages written right to left: the Latin part of a song's line is isolated (LRI ... PDI),
# so that its brackets and dashes stay in their order inside the right-to-left line.
RIGHT_TO_LEFT = {"arabic"}


def song_lines(songs, folder):
    lines = []
    for number, song in enumerate(songs, start=1):
        title = song["title"]
        english = title["nameEN"]
        own = title.get(TITLE_KEYS[folder], english)
        rest = f"- {song['composer']}, {song['year']}"
        if own != english:
            rest = f"({english}) {rest}"
        if folder in RIGHT_TO_LEFT and own != english:
            rest = "\u2066" + rest + "\u2069"
        lines.append(f"{number:2d}. {own} {rest}")
    return lines


def credits_text(source, songs, folder):
    words = source["headings"][folder]
    lines = [f"MelodyBloom - {words['credits']}", ""]

    def section(key, body):
        lines.extend([f"== {words[key]} ==", ""] + body + [""])

    section("songs", [source["songs"], ""] + song_lines(songs, folder))
    for key in ("sounds", "fonts", "software", "licence"):
        section(key, source[key])
    return "\n".join(lines)


def run(ctx):
    source = load(ctx.assets / "credits" / "credits.json")
    headings = source.get("headings", {})
    problems = []
    for folder in LANGUAGE_KEYS:
        missing = [key for key in HEADINGS if not str(headings.get(folder, {}).get(key, "")).strip()]
        if missing:
            problems.append(f"{folder}: no heading for {', '.join(missing)}")
    for key in ("sounds", "fonts", "software", "licence"):
        if not isinstance(source.get(key), list) or not source[key]:
            problems.append(f"\"{key}\" must be a list of lines")
    if problems:
        raise StageError("credits.json:\n  " + "\n  ".join(problems))

    # The data stage has checked every song's composer and year.
    songs = load(ctx.assets / "data" / "song_list.json")["songs"]
    target = ctx.out / "credits"
    target.mkdir(parents=True, exist_ok=True)
    for folder in LANGUAGE_KEYS:
        (target / f"{folder}.txt").write_text(credits_text(source, songs, folder), encoding="utf-8")
    ctx.log(f"credits: {len(LANGUAGE_KEYS)} languages, {len(songs)} songs")
