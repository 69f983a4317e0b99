"""Data files and song charts: assets/data/*.json and assets/songs/*.json into the package.

Writes "song/<name>" (Base64 of the compiled chart), "data/song_list.data",
"data/task_list.data", "data/topic_list.data" (Base64 of their JSON), and the plain JSON files
"data/theme_list.json" and "data/language_support.json". Every source is checked on the way;
a mistake stops the build with the file and the entry that is wrong.
"""
import json
import re

from tools import chartlib
from tools.package_formats import encode_data, plain_json
from tools.stage_error import StageError

# The localised-name members, one per language of the game.
NAME_KEYS = ["nameEN", "nameCN", "nameTW", "nameFR", "nameIT", "nameDE", "nameES", "nameNL",
             "nameRU", "nameKR", "nameJP", "nameHU", "namePT", "nameAR", "nameNO", "namePL",
             "nameVN", "nameTH"]
LANGUAGE_KEYS = ["english", "chinese", "chinese_tradition", "french", "italian", "german",
                 "spanish", "russian", "korean", "japanese", "portuguese", "arabic", "vietnamese"]
THEME_TYPES = ["black", "pink", "yellow", "violet", "blue", "cyan", "green", "pig", "ice",
               "rabbit"]
CARTOON_THEMES = {"pig", "ice", "rabbit"}
UNLOCK_TYPES = {"free": 0, "diamonds": 1, "level": 2, "video": 3}
SONG_NAME = re.compile(r"^[a-z0-9_]+$")
MAX_SONGS = 300


def load(path):
    try:
        return json.loads(path.read_text(encoding="utf-8"))
    except (OSError, ValueError) as error:
        raise StageError(f"{path}: {error}") from None


def localised(texts, where, fill=True):
    """A localised text object with every language member; missing ones take the English text
    (the game falls back to it as well, this only makes the files say so)."""
    if not isinstance(texts, dict) or not isinstance(texts.get("nameEN"), str) \
            or not texts["nameEN"].strip():
        raise StageError(f"{where}: needs an English text \"nameEN\"")
    for key, value in texts.items():
        if key not in NAME_KEYS:
            raise StageError(f"{where}: '{key}' is not a language member")
        if not isinstance(value, str) or not value.strip():
            raise StageError(f"{where}: '{key}' must be a non-empty string")
    if not fill:
        return {key: texts[key] for key in NAME_KEYS if key in texts}
    return {key: texts.get(key, texts["nameEN"]) for key in NAME_KEYS}


def parse_unlock(text, where):
    kind, _, value = str(text).partition(":")
    if kind not in UNLOCK_TYPES:
        raise StageError(f"{where}: unlock '{text}' is not free, video, diamonds:N or level:N")
    if kind in ("diamonds", "level"):
        if not value.isdigit() or int(value) <= 0:
            raise StageError(f"{where}: unlock '{text}' needs a positive number")
        return UNLOCK_TYPES[kind], int(value)
    if value:
        raise StageError(f"{where}: unlock '{text}' takes no number")
    return UNLOCK_TYPES[kind], 0


def build_songs(ctx, assets, out):
    source = load(assets / "data" / "song_list.json")
    songs = source.get("songs")
    if not isinstance(songs, list) or not songs:
        raise StageError("song_list.json: \"songs\" must be a non-empty list")
    if len(songs) > MAX_SONGS:
        raise StageError(f"song_list.json: more than {MAX_SONGS} songs")
    chart_dir = assets / "songs"
    seen_ids, seen_names = {}, set()
    entries = []
    for index, song in enumerate(songs, start=1):
        where = f"song_list.json, song {index}"
        song_id, name = song.get("id"), song.get("name")
        if not isinstance(song_id, int) or song_id <= 0:
            raise StageError(f"{where}: \"id\" must be a positive integer")
        if song_id in seen_ids:
            raise StageError(f"{where}: id {song_id} is already used by {seen_ids[song_id]}")
        if not isinstance(name, str) or not SONG_NAME.match(name):
            raise StageError(f"{where}: \"name\" must be lower case letters, digits and _")
        if name in seen_names:
            raise StageError(f"{where}: the chart name '{name}' is used twice")
        seen_ids[song_id] = name
        seen_names.add(name)
        where = f"song_list.json, {name}"
        if not isinstance(song.get("composer"), str) or not song["composer"]:
            raise StageError(f"{where}: \"composer\" (composer or origin) is required")
        if not isinstance(song.get("year"), str) or not song["year"].strip():
            raise StageError(f"{where}: \"year\" (when it was written or first printed) is required")
        lock_type, unlock_val = parse_unlock(song.get("unlock"), where)
        for flag in ("hot", "new"):
            if not isinstance(song.get(flag, False), bool):
                raise StageError(f"{where}: \"{flag}\" must be true or false")
        chart_path = chart_dir / (name + ".json")
        if not chart_path.is_file():
            raise StageError(f"{where}: no chart source {chart_path}")
        try:
            chart = chartlib.compile_song(name, load(chart_path))
        except chartlib.ChartError as error:
            raise StageError(f"assets/songs/{name}.json: {error}") from None
        (out / "song" / name).write_text(encode_data(chart), encoding="ascii")

        entry = {"index": index, "id": song_id, "name": name, "lock_type": lock_type,
                 "unlock_val": unlock_val, "tiles": 0, "max_score": 0,
                 "new": song.get("new", False), "hot": song.get("hot", False)}
        entry.update(localised(song.get("title"), where))
        entries.append(entry)

    unused = sorted(p.stem for p in chart_dir.glob("*.json") if p.stem not in seen_names)
    if unused:
        raise StageError(f"assets/songs: charts that no song uses: {', '.join(unused)}")
    (out / "data" / "song_list.data").write_text(encode_data({"song_list": entries}), encoding="ascii")
    ctx.log(f"{len(entries)} songs")
    return {song["name"]: song["id"] for song in songs}


def build_tasks(assets, out):
    tasks = load(assets / "data" / "task_list.json")
    if not isinstance(tasks, list) or not tasks:
        raise StageError("task_list.json: must be a non-empty list")
    result, ids = [], set()
    for number, task in enumerate(tasks, start=1):
        where = f"task_list.json, task {number}"
        if task.get("id") != number:
            raise StageError(f"{where}: ids count from 1 in file order (the task row relies on it)")
        ids.add(task["id"])
        for key in ("songs_play", "diamond", "xp"):
            if not isinstance(task.get(key), int) or task[key] <= 0:
                raise StageError(f"{where}: \"{key}\" must be a positive integer")
        for key in ("icon", "icon_disable"):
            if not isinstance(task.get(key), str) or not task[key]:
                raise StageError(f"{where}: \"{key}\" is required")
        if number > 1 and task["songs_play"] <= tasks[number - 2]["songs_play"]:
            raise StageError(f"{where}: each task asks for more songs than the one before")
        entry = {key: task[key] for key in ("id", "icon", "icon_disable", "diamond", "xp",
                                            "songs_play")}
        entry.update(localised({k: v for k, v in task.items() if k.startswith("name")}, where))
        result.append(entry)
    (out / "data" / "task_list.data").write_text(encode_data(result), encoding="ascii")


def colour(value, where, key):
    if not isinstance(value, list) or len(value) != 3 or \
            not all(isinstance(c, int) and 0 <= c <= 255 for c in value):
        raise StageError(f"{where}: \"{key}\" must be three integers 0..255")
    return value


def build_topics(assets, out, song_ids):
    topics = load(assets / "data" / "topic_list.json")
    if not isinstance(topics, list) or not topics:
        raise StageError("topic_list.json: must be a non-empty list")
    result, ids = [], set()
    for number, topic in enumerate(topics, start=1):
        where = f"topic_list.json, topic {number}"
        if not isinstance(topic.get("id"), int) or topic["id"] in ids:
            raise StageError(f"{where}: \"id\" must be a unique integer")
        ids.add(topic["id"])
        if not isinstance(topic.get("icon"), str) or not topic["icon"]:
            raise StageError(f"{where}: \"icon\" is required")
        songs = topic.get("songs")
        if not isinstance(songs, list) or not songs:
            raise StageError(f"{where}: \"songs\" must list song names")
        missing = [name for name in songs if name not in song_ids]
        if missing:
            raise StageError(f"{where}: unknown songs {', '.join(map(str, missing))}")
        if len(set(songs)) != len(songs):
            raise StageError(f"{where}: a song is listed twice")
        result.append({"id": topic["id"], "icon": topic["icon"],
                       "songs": [song_ids[name] for name in songs],
                       "bgColor": colour(topic.get("bgColor"), where, "bgColor"),
                       "name": localised(topic.get("name"), where + ", name"),
                       "desc": localised(topic.get("desc"), where + ", desc")})
    (out / "data" / "topic_list.data").write_text(encode_data(result), encoding="ascii")


def read_themes(assets):
    """The theme list, checked: the game's themes in order, each with its background number,
    press and score colours and whether it is a cartoon theme."""
    themes = load(assets / "data" / "theme_list.json")
    if not isinstance(themes, list):
        raise StageError("theme_list.json: must be a list")
    types = [theme.get("type") for theme in themes]
    if types != THEME_TYPES:
        raise StageError(f"theme_list.json: the types must be {', '.join(THEME_TYPES)} in order")
    for theme in themes:
        where = f"theme_list.json, {theme['type']}"
        if set(theme) != {"type", "bg", "press_color", "score_color", "iscartoon"}:
            raise StageError(f"{where}: needs exactly type, bg, press_color, score_color, "
                            "iscartoon")
        if not isinstance(theme["bg"], int) or theme["bg"] < 0:
            raise StageError(f"{where}: \"bg\" must be a picture number")
        colour(theme["press_color"], where, "press_color")
        colour(theme["score_color"], where, "score_color")
        if theme["iscartoon"] is not (theme["type"] in CARTOON_THEMES):
            raise StageError(f"{where}: \"iscartoon\" is true exactly for pig, ice and rabbit")
    return themes


def read_languages(assets):
    """The language list, checked: each language folder of the game once, with its name and
    whether it is offered ("support", true when absent)."""
    languages = load(assets / "data" / "language_support.json")
    if not isinstance(languages, list):
        raise StageError("language_support.json: must be a list")
    types = [language.get("type") for language in languages]
    if sorted(types) != sorted(LANGUAGE_KEYS) or len(types) != len(LANGUAGE_KEYS):
        raise StageError("language_support.json: offers each of "
                        f"{', '.join(LANGUAGE_KEYS)} exactly once")
    for language in languages:
        if not isinstance(language.get("name"), str) or not language["name"]:
            raise StageError(f"language_support.json, {language['type']}: \"name\" is required")
        if not isinstance(language.get("support", True), bool):
            raise StageError(f"language_support.json, {language['type']}: \"support\" is a "
                            "boolean")
    return languages


def run(ctx):
    for folder in ("data", "song"):
        (ctx.out / folder).mkdir(parents=True, exist_ok=True)
    song_ids = build_songs(ctx, ctx.assets, ctx.out)
    build_tasks(ctx.assets, ctx.out)
    build_topics(ctx.assets, ctx.out, song_ids)
    (ctx.out / "data" / "theme_list.json").write_text(plain_json(read_themes(ctx.assets)),
                                                      encoding="utf-8")
    (ctx.out / "data" / "language_support.json").write_text(
        plain_json(read_languages(ctx.assets)), encoding="utf-8")
