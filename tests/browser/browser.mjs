// Browser tests of the web build, in headless Chromium through puppeteer-core: the page loads
// and draws the home scene, the Back key and the quit dialog, the bot plays a song to the
// result scene, the progress stays across a reload, the browser's language, a lost WebGL
// context, a hidden page pausing a run, sharing the result scene's picture, a like kept by a
// tab closed as it is stored, two tabs taking the store over from each other, the site's
// data cleared while the page is open, real touches on a run's tiles with the time from each
// to its notes, a mouse on a desktop's and a laptop's wide window (buttons, the wheel, a like,
// Escape pausing a run) and keyboard play. Serves the page itself on 127.0.0.1. Prints the
// figures it measured.
//   node browser.mjs SITE_DIR [--screenshot FILE] [--only NAME[,NAME...]]
// Exits 1 when a check fails.
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {execFileSync} from 'node:child_process';
import zlib from 'node:zlib';
import {createRequire} from 'node:module';

const require = createRequire(import.meta.url);
const puppeteer = require(process.env.PUPPETEER_CORE || 'puppeteer-core');

const args = process.argv.slice(2);
const site = path.resolve(args[0] || '.');
const option = (name) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : undefined;
};
const screenshotFile = option('--screenshot');
const only = option('--only')?.split(',');

const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.data': 'application/octet-stream', '.png': 'image/png',
               '.ttf': 'font/ttf'};

function serve(root) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    const file = path.join(root, url.pathname === '/' ? 'index.html' : url.pathname);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                             'Cache-Control': 'no-store'});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'}).trim();
}

const failures = [];
const figures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

// A phone's window with a touch screen, unless `window` says another size and whether it
// has one ({width, height, hasTouch}); with `embedded` the canvas stands off the page's top
// left corner, as in a page that shows the game beside its own content.
// Without `wait` it returns once the page has loaded, before the game starts.
async function openPage(browser, base, query, pixelRatio, window, wait = true) {
  const page = await browser.newPage();
  const shape = window || {width: 360, height: 640, hasTouch: true};
  await page.setViewport({width: shape.width, height: shape.height,
                          deviceScaleFactor: pixelRatio || 1, hasTouch: shape.hasTouch});
  if (shape.embedded)
    await page.evaluateOnNewDocument(({left, top}) => {
      document.addEventListener('DOMContentLoaded', () => {
        const style = document.createElement('style');
        style.textContent = `#canvas { margin: ${top}px 0 0 ${left}px; ` +
            `width: calc(100vw - ${left}px) !important; height: calc(100vh - ${top}px) !important; }`;
        document.head.appendChild(style);
      });
    }, embeddedCanvas);
  const logs = [];
  page.on('console', (message) => logs.push(message.text()));
  page.on('pageerror', (error) => logs.push('page error: ' + error.message));
  // In the page, on every load: the text a hook of the game returns, freed after reading.
  await page.evaluateOnNewDocument(() => {
    window.hookText = (name, ...values) => {
      const pointer = Module.ccall(name, 'number', values.map(() => 'string'), values);
      const text = UTF8ToString(pointer);
      Module._free(pointer);
      return text;
    };
  });
  await page.goto(base + '/' + (query || ''), {waitUntil: 'load'});
  if (!wait) return {page, logs};
  // Bounds on a failure, not measures: a page that is not there by then is broken.
  await page.waitForFunction(() => window.Module && Module.melodybloomStatus, {timeout: 60000});
  const status = await page.evaluate(() => Module.melodybloomStatus);
  return {page, logs, status};
}

async function sceneIs(page, kind, timeout) {
  await page.waitForFunction((k) => Module.melodybloomScene === k, {timeout: timeout || 60000}, kind);
}

// What a hook of the page that returns JSON text answers.
async function hookJson(page, hook, ...args) {
  return JSON.parse(await page.evaluate((name, values) => hookText(name, ...values), hook, args));
}

const progress = (page) => hookJson(page, 'melodybloom_progress');

// Where the canvas lies on the page, in CSS pixels.
async function canvasBox(page) {
  return page.evaluate(() => {
    const box = Module.canvas.getBoundingClientRect();
    return {left: box.left, top: box.top, width: box.width, height: box.height};
  });
}

// Whether `predicate(...values)`, run in the page, comes true within `timeout` ms.
async function becomes(page, predicate, timeout, ...values) {
  return page.waitForFunction(predicate, {timeout: timeout || 10000}, ...values)
      .then(() => true, () => false);
}

// Where on the page the result scene draws its button `name` ("like", "share"); null when the
// scene does not show it.
async function resultButton(page, name) {
  const at = await hookJson(page, 'melodybloom_result_button', name);
  if (!at) return null;
  const canvas = await page.evaluate(() => {
    const box = Module.canvas.getBoundingClientRect();
    return {left: box.left, top: box.top};
  });
  return {x: canvas.left + at.x, y: canvas.top + at.y};
}

// A touch on the result scene's button `name`; false when the scene does not show it.
async function touchResultButton(page, name) {
  const at = await resultButton(page, name);
  if (at) await page.touchscreen.tap(at.x, at.y);
  return !!at;
}

// Waits until the song `id` is among the liked ones in the running game.
async function likedInGame(page, id) {
  await page.waitForFunction(
      (song) => JSON.parse(hookText('melodybloom_progress')).liked.includes(song),
      {timeout: 10000}, id);
}

async function shows(page, name) {
  return page.evaluate((n) => Module.ccall('melodybloom_shows', 'number', ['string'], [n]), name);
}

// Distinct colours of the canvas as the page shows it, on a grid of points.
async function canvasColours(page) {
  return page.evaluate(() => {
    const source = Module.canvas;
    const copy = document.createElement('canvas');
    copy.width = source.width;
    copy.height = source.height;
    const ctx = copy.getContext('2d');
    ctx.drawImage(source, 0, 0);
    const pixels = ctx.getImageData(0, 0, copy.width, copy.height).data;
    const seen = new Set();
    for (let y = 0; y < copy.height; y += 4)
      for (let x = 0; x < copy.width; x += 4) {
        const i = (y * copy.width + x) * 4;
        seen.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
      }
    return seen.size;
  });
}

async function frames(page, count) {
  await page.evaluate((n) => new Promise((resolve) => {
    let left = n;
    const next = () => (--left <= 0 ? resolve() : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }), count);
}

// The next tile of the run once it has come down into sight, as a player waits for it:
// {x, y, start} in the canvas's CSS pixels; with `start` given, only a tile that shows the
// start label or only one that does not.
async function nextTile(page, start) {
  const handle = await page.waitForFunction((wanted) => {
    const words = hookText('melodybloom_nextTile').split(' ');
    if (words.length < 2) return null;
    const tile = {x: Number(words[0]), y: Number(words[1]), start: words[2] === 'start'};
    if (wanted !== null && tile.start !== wanted) return null;
    return tile.y > 0.1 * Module.canvas.clientHeight ? tile : null;
  }, {timeout: 60000, polling: 'raf'}, start === undefined ? null : start);
  return handle.jsonValue();
}

// Tells the page it is hidden or shown, as switching tabs does.
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', {value: h, configurable: true});
    Object.defineProperty(document, 'visibilityState', {value: h ? 'hidden' : 'visible',
                                                        configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

function percentile(values, p) {
  if (!values.length) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}

const ms = (v) => `${v.toFixed(2)} ms`;

// ITU-R BS.1770 integrated loudness from the power of every 100 ms (both channels summed):
// blocks of 400 ms every 100 ms, gated at -70 LUFS and then 10 LU under their mean.
function integratedLoudness(tenths) {
  const lufs = (power) => -0.691 + 10 * Math.log10(power);
  const blocks = [];
  for (let i = 0; i + 4 <= tenths.length; ++i)
    blocks.push((tenths[i] + tenths[i + 1] + tenths[i + 2] + tenths[i + 3]) / 4);
  const mean = (values) => values.reduce((a, b) => a + b, 0) / values.length;
  const loud = blocks.filter((p) => lufs(p) > -70);
  if (!loud.length) return -Infinity;
  const relative = lufs(mean(loud)) - 10;
  return lufs(mean(loud.filter((p) => lufs(p) > relative)));
}

// Desktop and laptop windows, wider than the game's 9:16: its area stands in the middle.
const wideWindows = [[1920, 1080], [1366, 768]];
const mouseWindow = (width, height, embedded) => ({width, height, hasTouch: false, embedded});
// Where an embedding page puts the canvas, in CSS pixels.
const embeddedCanvas = {left: 120, top: 40};

const tests = {
  // The home scene comes up, drawn; Back opens the quit dialog and Back again closes it.
  async home(browser, base) {
    const {page, logs, status} = await openPage(browser, base);
    check(status === 'ready', `the page starts the game (status: ${status})`);
    await sceneIs(page, 'home');
    const homeAt = await page.evaluate(() => Module.sceneTimes.home);
    figures.push(`page load to home interactive: ${homeAt.toFixed(0)} ms`);
    await frames(page, 30);
    const colours = await canvasColours(page);
    check(colours > 8, `the home scene is drawn (${colours} colours on the canvas)`);
    if (screenshotFile) await page.screenshot({path: screenshotFile});
    await page.keyboard.press('Escape');
    await frames(page, 5);
    check(await shows(page, 'quit') === 1, 'Back on the home scene opens the quit dialog');
    await page.keyboard.press('Escape');
    await frames(page, 5);
    check(await shows(page, 'quit') === 0, 'Back again closes it');
    check(!logs.some((l) => /page error|Aborted|RuntimeError/.test(l)),
          'no page errors' + logs.filter((l) => /page error|Aborted|RuntimeError/.test(l)).join(' | '));
    await page.close();
  },

  // The bot plays song 1 and lets a row go by after its end, which ends the run: the revive
  // offer counts down to the result scene. The diamonds and the best score stay across a
  // reload of the page.
  async play(browser, base) {
    const {page, status} = await openPage(browser, base, '?play=1&autoplay=1&miss=150');
    check(status === 'ready', `the run starts (status: ${status})`);
    await sceneIs(page, 'game');
    await page.evaluate(() => { Module.frameIntervals.length = 0; Module.stepTimes = []; });
    await sceneIs(page, 'result', 300000);
    const {intervals, steps} = await page.evaluate(() => ({
      intervals: Module.frameIntervals.slice(), steps: (Module.stepTimes || []).slice()}));
    figures.push(`game scene, bot playing, frame interval (rAF): median ${ms(percentile(intervals, 0.5))}, ` +
                 `p99 ${ms(percentile(intervals, 0.99))} over ${intervals.length} frames`);
    figures.push(`game scene, frame step (engine and drawing): median ${ms(percentile(steps, 0.5))}, ` +
                 `p99 ${ms(percentile(steps, 0.99))}`);
    await frames(page, 30);
    const before = await progress(page);
    check(before.best['1'] > 0, `the run leaves a best score (${JSON.stringify(before)})`);
    const saved = await page.evaluate(() => Module.webStorage.finished);
    check(saved > 0, `the store was copied to IndexedDB (${saved} times)`);
    await page.waitForFunction(() => !Module.webStorage.saving, {timeout: 10000});
    await page.goto(base + '/', {waitUntil: 'load'});
    await page.waitForFunction(() => window.Module && Module.melodybloomStatus, {timeout: 60000});
    await sceneIs(page, 'home');
    const after = await progress(page);
    check(after.diamonds === before.diamonds && after.best['1'] === before.best['1'],
          `a reload keeps the diamonds and the best score (${JSON.stringify(after)})`);
    await page.close();
  },

  // A MIDI file dropped on the page becomes one of "My songs", kept in the browser's storage
  // across a reload; a file that is no MIDI file is refused with its reason.
  async mySongs(browser, base) {
    const {page} = await openPage(browser, base, '?lang=en');
    await sceneIs(page, 'home');
    const drop = (name, bytes) => page.evaluate((name, bytes) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(bytes)], name));
      document.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
    }, name, bytes);
    const waitMessage = (text) => page.waitForFunction((text) => Module.ccall(
        'melodybloom_shows_message', 'number', ['string'], [text]) === 1, {timeout: 10000}, text);
    // Format 0, 96 ticks a beat: eight quarter notes going up and down.
    const events = [];
    for (const key of [72, 74, 76, 77, 79, 77, 76, 74]) events.push(0, 0x90, key, 100, 96, 0x80, key, 64);
    events.push(0, 0xff, 0x2f, 0);
    const midi = [0x4d, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                  0x4d, 0x54, 0x72, 0x6b, 0, 0, 0, events.length, ...events];
    await drop('notes.txt', [...Buffer.from('not a song')]);
    await waitMessage('Not a MIDI file');
    await drop('Dropped tune.mid', midi);
    await waitMessage('Added to My songs!');
    await page.waitForFunction(() => !Module.webStorage.saving, {timeout: 10000});
    await page.goto(base + '/?lang=en', {waitUntil: 'load'});
    await page.waitForFunction(() => window.Module && Module.melodybloomStatus, {timeout: 60000});
    await sceneIs(page, 'home');
    const list = await page.evaluate(() => FS.readFile('/data/my_songs/list.json', {encoding: 'utf8'}));
    check(JSON.parse(list).songs.some((song) => song.title === 'Dropped tune'),
          `a reload keeps the dropped song (${list})`);
    await page.close();
  },

  // A browser in French starts the game in French; one in Chinese waits for the CJK font,
  // which other languages load after start-up.
  async language(browser, base) {
    for (const [asked, expected, waits] of [['fr-FR', 'french', false], ['zh-CN', 'chinese', true]]) {
      const context = await browser.createBrowserContext();
      const {page} = await openPage(context, base, '?lang=' + asked);
      const cjkAtStart = await page.evaluate(() => document.fonts.check('16px stagekit-cjk', '\u4e2d'));
      if (waits) check(cjkAtStart, `${asked}: the CJK font is there before the game starts`);
      await sceneIs(page, 'home');
      const {language} = await progress(page);
      check(language.startsWith(expected), `${asked}: the browser's language picks the game's (${language})`);
      await page.waitForFunction(() => document.fonts.check('16px stagekit-cjk', '\u4e2d'), {timeout: 30000});
      await context.close();
    }
  },

  // The canvas draws again after its WebGL context is lost and restored.
  async contextLoss(browser, base) {
    const {page} = await openPage(browser, base);
    await sceneIs(page, 'home');
    await page.evaluate(() => {
      const lose = Module.canvas.getContext('webgl').getExtension('WEBGL_lose_context');
      lose.loseContext();
      Module.restoreContext = () => lose.restoreContext();
    });
    await frames(page, 10);
    await page.evaluate(() => Module.restoreContext());
    await frames(page, 30);
    const colours = await canvasColours(page);
    check(colours > 8, `the home scene is drawn again after a lost context (${colours} colours)`);
    await page.close();
  },

  // On the result scene the player likes the song, which brings the share button, and
  // touches it: the screen is read back from WebGL into a picture in the page's files, of the
  // drawing buffer's size (at a pixel ratio of 2), upright, opaque and with the canvas's
  // colours; then the host says sharing opened.
  async share(browser, base) {
    const context = await browser.createBrowserContext();
    const {page} = await openPage(context, base, '?play=1&autoplay=1&miss=5', 2);
    await sceneIs(page, 'result', 120000);
    await frames(page, 30);
    const picture = '/data/screenshot.png';
    check(!(await page.evaluate((file) => FS.analyzePath(file).exists, picture)),
          'no picture before the share button is touched');
    check(await touchResultButton(page, 'like'), 'the result scene shows the like button');
    await likedInGame(page, 1);
    await frames(page, 5);
    await page.evaluate(() => {
      const prototype = WebGLRenderingContext.prototype;
      const read = prototype.readPixels;
      window.readBacks = [];
      prototype.readPixels = function (x, y, width, height, ...rest) {
        window.readBacks.push([x, y, width, height]);
        return read.call(this, x, y, width, height, ...rest);
      };
    });
    check(await touchResultButton(page, 'share'), 'liking the song shows the share button');
    const message = 'Sharing opened (simulated)';
    await page.waitForFunction((text) => Module.ccall('melodybloom_shows_message', 'number',
                                                      ['string'], [text]) === 1,
                               {timeout: 10000}, message);
    const seen = await page.evaluate(async (file) => {
      const canvas = Module.canvas;
      const width = canvas.width, height = canvas.height;
      const pixelsOf = (source) => {
        const copy = document.createElement('canvas');
        copy.width = width;
        copy.height = height;
        const ctx = copy.getContext('2d');
        ctx.drawImage(source, 0, 0);
        return ctx.getImageData(0, 0, width, height).data;
      };
      const shown = pixelsOf(canvas);
      const bitmap = await createImageBitmap(new Blob([FS.readFile(file)], {type: 'image/png'}),
                                             {premultiplyAlpha: 'none', colorSpaceConversion: 'none'});
      const result = {buffer: [width, height], picture: [bitmap.width, bitmap.height],
                      readBacks: window.readBacks};
      if (bitmap.width !== width || bitmap.height !== height) return result;
      const taken = pixelsOf(bitmap);
      // On a grid: the picture's colours and its least alpha; where the canvas's upper half
      // differs from its mirror in the lower half, how often the picture matches the canvas at
      // the same place and at the place upside down.
      const colours = new Set();
      let minAlpha = 255, upright = 0, flipped = 0, asymmetric = 0;
      const near = (a, pa, b, pb) => Math.abs(a[pa] - b[pb]) <= 24 &&
          Math.abs(a[pa + 1] - b[pb + 1]) <= 24 && Math.abs(a[pa + 2] - b[pb + 2]) <= 24;
      for (let y = 0; y < height; y += 8)
        for (let x = 0; x < width; x += 8) {
          const i = (y * width + x) * 4, mirror = ((height - 1 - y) * width + x) * 4;
          colours.add((taken[i] << 16) | (taken[i + 1] << 8) | taken[i + 2]);
          minAlpha = Math.min(minAlpha, taken[i + 3]);
          if (near(shown, i, shown, mirror)) continue;
          ++asymmetric;
          if (near(taken, i, shown, i)) ++upright;
          if (near(taken, i, shown, mirror)) ++flipped;
        }
      return {...result, colours: colours.size, minAlpha, asymmetric,
              upright: upright / asymmetric, flipped: flipped / asymmetric};
    }, picture);
    check(seen.readBacks.some((r) => r.join() === `0,0,${seen.buffer.join()}`),
          `the capture reads the whole drawing buffer back from WebGL (${JSON.stringify(seen.readBacks)})`);
    check(seen.picture.join() === seen.buffer.join() && seen.buffer[0] === 720,
          `the picture has the drawing buffer's size (${seen.picture.join('x')}, buffer ${seen.buffer.join('x')})`);
    check(seen.colours > 50 && seen.minAlpha === 255,
          `the picture is drawn and opaque (${seen.colours} colours, least alpha ${seen.minAlpha})`);
    check(seen.asymmetric > 1000 && seen.upright > 0.8 && seen.flipped < 0.3,
          `the picture is the canvas, right way up: of ${seen.asymmetric} points unlike their ` +
          `mirror, ${(100 * seen.upright).toFixed(0)}% match the canvas, ` +
          `${(100 * seen.flipped).toFixed(0)}% its mirror`);
    await context.close();
  },

  // A song liked on the result scene is liked in the next tab of the same profile, even when
  // the tab is closed as the like is stored: the close is asked for from the store's save, and
  // the page is held busy in that task for a second, by which time the browser no longer
  // waits for it: nothing the page would do later to copy the like runs. Closed without and
  // with the page's unload handlers run; a song each, as the like button shows only on a
  // song not yet liked.
  async closedTab(browser, base) {
    for (const [song, runBeforeUnload] of [[1, false], [2, true]]) {
      const how = runBeforeUnload ? 'with its unload handlers run' : 'at once';
      const {page} = await openPage(browser, base, `?play=${song}&autoplay=1&miss=5`);
      await sceneIs(page, 'result', 120000);
      await frames(page, 10);
      let closing;
      const closed = new Promise((resolve) => { closing = resolve; });
      await page.exposeFunction('closeTab', () => closing(page.close({runBeforeUnload})));
      await page.evaluate((id) => {
        const save = Module.webStorage.save;
        let asked = false;
        Module.webStorage.save = function () {
          save.apply(this, arguments);
          const liked = JSON.parse(hookText('melodybloom_progress')).liked.includes(id);
          if (asked || !liked) return;
          asked = true;
          window.closeTab();
          for (const end = performance.now() + 1000; performance.now() < end;);
        };
      }, song);
      const like = await resultButton(page, 'like');
      check(!!like, `song ${song}: the result scene shows the like button`);
      if (!like) return;
      // The page may be gone before the touch's end is acknowledged.
      await page.touchscreen.tap(like.x, like.y).catch(() => {});
      await closed;
      const next = await openPage(browser, base);
      await sceneIs(next.page, 'home');
      const {liked} = await progress(next.page);
      check(liked.includes(song), `song ${song}: a like stored as the tab closed ${how} is kept ` +
            `(liked: ${liked})`);
      await next.page.close();
    }
  },

  // Two tabs of one profile: the second waits, says the game is open elsewhere and takes over
  // on a touch, reading what the first stored; the first then writes nothing more. A run in
  // each leaves both best scores. Then a link to a locked song opens the song list.
  async tabs(browser, base) {
    const context = await browser.createBrowserContext();
    const first = (await openPage(context, base, '?play=1&autoplay=1&miss=150')).page;
    await sceneIs(first, 'result', 300000);
    await first.waitForFunction(() => !Module.webStorage.saving, {timeout: 10000});
    const best1 = (await progress(first)).best['1'];
    check(best1 > 0, `the first tab's run leaves a best score of song 1 (${best1})`);

    const second = (await openPage(context, base, '?play=2&autoplay=1&miss=150', 1, undefined, false)).page;
    await second.waitForSelector('#storage-notice-button', {timeout: 30000});
    const offer = await second.$eval('#storage-notice', (e) => e.textContent);
    check(/open in another tab/.test(offer), `the second tab says the game is open elsewhere ("${offer}")`);
    if (screenshotFile) await second.screenshot({path: screenshotFile.replace(/\.png$/, '-tab-offer.png')});
    await second.click('#storage-notice-button');
    await second.waitForFunction(() => window.Module && Module.melodybloomStatus, {timeout: 60000});
    await first.waitForSelector('#storage-notice', {timeout: 10000});
    const taken = await first.$eval('#storage-notice', (e) => e.textContent);
    check(/opened in another tab/.test(taken) && !(await first.evaluate(() => Module.webStorage.owner)),
          `the first tab is told it was taken over and stops saving ("${taken}")`);
    if (screenshotFile) await first.screenshot({path: screenshotFile.replace(/\.png$/, '-tab-taken.png')});
    await sceneIs(second, 'result', 300000);
    await second.waitForFunction(() => !Module.webStorage.saving, {timeout: 10000});
    const both = (await progress(second)).best;
    check(both['1'] === best1 && both['2'] > 0,
          `the second tab read the first's best score and added its own (${JSON.stringify(both)})`);
    // The first tab's last save cannot bring its older store back.
    await first.evaluate(() => Module.webStorage.save());
    await first.close();
    await second.close();

    const again = (await openPage(context, base, '?play=15')).page;
    await sceneIs(again, 'home');
    await frames(again, 10);
    const kept = (await progress(again)).best;
    check(kept['1'] === best1 && kept['2'] === both['2'],
          `both best scores are kept after the tabs are closed (${JSON.stringify(kept)})`);
    const shownTab = await again.evaluate(() => Module.melodybloomScene);
    check(shownTab === 'home', `a link to a locked song starts no run (${shownTab})`);
    await context.close();
  },

  // The site's data cleared while the page is open: the store is written whole into the
  // database made afresh, so a best score made after it is there after a reload.
  async cleared(browser, base) {
    const context = await browser.createBrowserContext();
    const {page, logs} = await openPage(context, base, '?play=1&autoplay=1&miss=150');
    await sceneIs(page, 'game');
    await frames(page, 10);
    const session = await page.target().createCDPSession();
    await session.send('Storage.clearDataForOrigin', {origin: base, storageTypes: 'indexeddb'});
    await page.waitForFunction(() => Module.webStorage.reopened > 0, {timeout: 20000});
    check(true, 'the page opens the cleared database again');
    await sceneIs(page, 'result', 300000);
    await frames(page, 30);
    await page.waitForFunction(() => !Module.webStorage.saving, {timeout: 10000});
    const before = (await progress(page)).best['1'];
    await page.goto(base + '/', {waitUntil: 'load'});
    await page.waitForFunction(() => window.Module && Module.melodybloomStatus, {timeout: 60000});
    await sceneIs(page, 'home');
    const after = (await progress(page)).best['1'];
    check(before > 0 && after === before,
          `a best score made after the clearing is kept across a reload (${before}, ${after}; ` +
          logs.filter((l) => /melodybloom/.test(l)).join(' | ') + ')');
    await context.close();
  },

  // On a screen of two pixels a point the canvas draws every pixel.
  async pixelRatio(browser, base) {
    const {page} = await openPage(browser, base, '', 2);
    await sceneIs(page, 'home');
    await frames(page, 30);
    const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.clientWidth,
                                            Module.canvas.height, Module.canvas.clientHeight]);
    check(size[0] === 2 * size[1] && size[2] === 2 * size[3],
          `the drawing buffer has the pixel ratio's pixels (${size.join(', ')})`);
    const colours = await canvasColours(page);
    check(colours > 8, `the home scene is drawn at a pixel ratio of 2 (${colours} colours)`);
    await page.close();
  },

  // The page's master output, recorded after its limiter while the bot plays song 1 and
  // misses a row (the miss sound, twice its file's level, over the bar): no sample reaches
  // full scale nor passes the limiter's ceiling, the piano is stereo (left and right differ)
  // and plays as well in mono (they agree far more than they differ).
  async sound(browser, base) {
    const {page} = await openPage(browser, base, '?play=1&autoplay=1&miss=20');
    await sceneIs(page, 'game');
    const started = await page.evaluate(async () => {
      const start = window.stagekitStartAudioMeter;
      return start ? !!(await start()) : false;
    });
    check(started, 'a meter listens to the page\'s master output');
    if (!started) { await page.close(); return; }
    await page.waitForFunction(() => {
      const stats = window.stagekitAudioMeter.read();
      return Module.melodybloomScene !== 'game' || (stats && stats.frames > 44100 * 60);
    }, {timeout: 240000});
    await frames(page, 60); // the miss sound rings out
    const {stats, rate} = await page.evaluate(() => ({
      stats: window.stagekitAudioMeter.read(), rate: window.stagekitAudioContext.sampleRate}));
    const db = (v) => 20 * Math.log10(v);
    const mid = (stats.ll + stats.rr + 2 * stats.lr) / 4, side = (stats.ll + stats.rr - 2 * stats.lr) / 4;
    const correlation = stats.lr / Math.sqrt(stats.ll * stats.rr);
    const rms = Math.sqrt((stats.ll + stats.rr) / (2 * stats.frames));
    const lufs = integratedLoudness(stats.blocks);
    check(stats.frames > rate * 10, `the meter heard the run (${(stats.frames / rate).toFixed(1)} s)`);
    check(stats.full === 0 && stats.peak <= 0.841 && stats.clipped === 0,
          `no sample at full scale (${stats.full}), the peak under the ceiling (${db(stats.peak).toFixed(2)} ` +
          `dBFS) and held there by the limiter, not the clip after it (${stats.clipped} frames at the ceiling)`);
    check(stats.peak > 0.05, `the run is heard (peak ${db(stats.peak).toFixed(1)} dBFS)`);
    // The desktop's level for a run; this one is short and ends with the miss and game-over
    // sounds, which lift it a little.
    check(lufs > -20 && lufs < -12, `the run plays near -16 LUFS (${lufs.toFixed(1)} LUFS)`);
    check(side > 0 && side < mid / 4 && correlation > 0.8,
          `the piano is stereo and plays in mono: side ${(10 * Math.log10(side / mid)).toFixed(1)} dB ` +
          `under mid, correlation ${correlation.toFixed(3)}`);
    figures.push(`page master output, bot run of song 1 with a miss: ${(stats.frames / rate).toFixed(1)} s, ` +
                 `peak ${db(stats.peak).toFixed(1)} dBFS, ${stats.full} samples at full scale, ` +
                 `${stats.clipped} frames held at the ceiling by the clip after the limiter, ` +
                 `RMS ${db(rms).toFixed(1)} dBFS, ${lufs.toFixed(1)} LUFS integrated, width ${(10 * Math.log10(side / mid)).toFixed(1)} dB ` +
                 `(correlation ${correlation.toFixed(3)})`);
    await page.close();
  },

  // Hiding the page in a run pauses it, as leaving the desktop's window does: the next row
  // waits with the start label. Shown again, the run goes on from that row.
  async hidden(browser, base) {
    const {page} = await openPage(browser, base, '?play=1');
    await sceneIs(page, 'game');
    for (let tap = 0; tap < 5; ++tap) {
      const tile = await nextTile(page);
      await page.touchscreen.tap(tile.x, tile.y);
    }
    await setHidden(page, true);
    const paused = await nextTile(page, true);
    check(paused.start, 'hiding the page pauses the run: the next row waits with the start label');
    await setHidden(page, false);
    await frames(page, 10);
    const before = (await page.evaluate(() => Module.pressToStart || [])).length;
    await page.touchscreen.tap(paused.x, paused.y);
    const after = (await page.evaluate(() => Module.pressToStart || [])).length;
    const next = await nextTile(page);
    check(after > before && !next.start,
          `shown again, the waiting tile plays its notes and the run goes on (${after - before} notes)`);
    await page.close();
  },

  // Real finger touches on the tiles of a run, from the start tile on: every tile tapped plays
  // its notes, started inside the touch's event. How long from the press to the notes'
  // start(): the page's first note (after the start tile, which plays none) and the others.
  // Then the gallery's piano, where the page's very first tap plays a note.
  async latency(browser, base) {
    const {page} = await openPage(browser, base, '?play=1');
    await sceneIs(page, 'game');
    const taps = 25; // the start tile and 24 tiles after it
    const notesAfter = [];
    for (let tap = 0; tap < taps; ++tap) {
      const tile = await nextTile(page);
      await page.touchscreen.tap(tile.x, tile.y);
      notesAfter.push(await page.evaluate(() => (Module.pressToStart || []).length));
    }
    const times = await page.evaluate(() => (Module.pressToStart || []).slice());
    const silent = notesAfter.filter((count, i) => i > 0 && count === notesAfter[i - 1]).length;
    check(notesAfter.length === taps && notesAfter[0] === 0 && silent === 0,
          `touches on ${notesAfter.length} tiles: the start tile plays nothing and every tile after ` +
          `it starts its notes inside the touch (${times.length} notes, ${silent} tiles silent)`);
    check(await page.evaluate(() => Module.melodybloomScene) === 'game', 'the run goes on after the touches');
    if (times.length > 1) {
      const first = notesAfter[1];
      const later = times.slice(first);
      figures.push(`tap to AudioBufferSourceNode.start(), a run's tiles: the page's first note ` +
                   `${ms(Math.max(...times.slice(0, first)))}; the ${later.length} notes after it: ` +
                   `median ${ms(percentile(later, 0.5))}, p99 ${ms(percentile(later, 0.99))}, ` +
                   `max ${ms(Math.max(...later))}`);
    }
    const audio = await page.evaluate(() => {
      const ctx = window.stagekitAudioContext;
      return ctx ? {state: ctx.state, base: ctx.baseLatency, output: ctx.outputLatency} : null;
    });
    if (audio)
      figures.push(`AudioContext (${audio.state}): baseLatency ${audio.base} s, outputLatency ${audio.output} s`);
    await page.close();

    const gallery = (await openPage(browser, base, '?scene=gallery')).page;
    await frames(gallery, 120);
    for (let key = 0; key < 7; ++key) {
      await gallery.touchscreen.tap(26 + key * 51, 600);
      await frames(gallery, 3);
    }
    const keys = await gallery.evaluate(() => (Module.pressToStart || []).slice());
    check(keys.length === 7, `the gallery's piano keys start their notes inside the press (${keys.length} of 7)`);
    if (keys.length)
      figures.push(`tap to AudioBufferSourceNode.start(), the gallery's piano: the page's first tap ` +
                   `${ms(keys[0])}, the others at most ${ms(Math.max(...keys.slice(1)))}`);
    await gallery.close();
  },

  // A mouse on a desktop's and a laptop's window: the game's area stands in the middle and
  // what the mouse presses is what is under it, on the page as it is and (the laptop) on one
  // that puts the canvas off its top left corner. A tab button changes the tab (it acts on
  // the release, which the page hears on the whole document); the wheel over the song list
  // scrolls it, and beside the game's area it does not; a like on the result scene is kept.
  async mouse(browser, base) {
    for (const [width, height] of wideWindows) {
      const embedded = width < 1920;
      const size = `${width}x${height}${embedded ? ', the canvas embedded' : ''}`;
      const window = mouseWindow(width, height, embedded);
      const context = await browser.createBrowserContext();
      const {page} = await openPage(context, base, '', 1, window);
      await sceneIs(page, 'home');
      await frames(page, 30);
      const box = await canvasBox(page);
      const home = await hookJson(page, 'melodybloom_home');
      const margin = (box.width - box.height * 9 / 16) / 2;
      check((embedded ? box.left === embeddedCanvas.left && box.top === embeddedCanvas.top
                      : box.left === 0) && home.tabs[0].x > margin,
            `${size}: the canvas at (${box.left}, ${box.top}), the game's area in its middle ` +
            `(the Home tab at x ${home.tabs[0].x}, the area from x ${margin})`);
      const songsTab = home.tabs[1];
      await page.mouse.click(box.left + songsTab.x, box.top + songsTab.y);
      check(await becomes(page, () => JSON.parse(hookText('melodybloom_home')).tab === 1),
            `${size}: a click on the Songs tab's button opens the tab`);
      await frames(page, 30);

      const list = (await hookJson(page, 'melodybloom_home')).list;
      await page.mouse.move(box.left + margin / 2, box.top + list.y); // beside the game's area
      await page.mouse.wheel({deltaY: 300});
      await frames(page, 3);
      const beside = (await hookJson(page, 'melodybloom_home')).scrolled;
      await page.mouse.move(box.left + list.x, box.top + list.y);
      await page.mouse.wheel({deltaY: 300});
      await frames(page, 3);
      const down = (await hookJson(page, 'melodybloom_home')).scrolled;
      await page.mouse.wheel({deltaY: -120});
      await frames(page, 3);
      const back = (await hookJson(page, 'melodybloom_home')).scrolled;
      check(beside === 0 && down > 100 && back > 0 && back < down,
            `${size}: the wheel over the song list scrolls it down and back up, beside the ` +
            `game's area it does not (${beside}, ${down}, ${back} design points from the top)`);
      await page.close();

      const run = (await openPage(context, base, '?play=1&autoplay=1&miss=5', 1, window)).page;
      await sceneIs(run, 'result', 120000);
      await frames(run, 30);
      const like = await resultButton(run, 'like');
      check(!!like, `${size}: the result scene shows the like button`);
      if (like) {
        await run.mouse.click(like.x, like.y);
        check(await becomes(run, () => JSON.parse(hookText('melodybloom_progress')).liked.includes(1)),
              `${size}: a click on the result scene's like button likes the song`);
      }
      await context.close();
    }
  },

  // On a wide window with a mouse: the run's tiles are clicked, Escape pauses the run (its
  // back button is gone by then) with the hint on the board, and a click on the waiting tile
  // goes on and takes the hint away.
  async escape(browser, base) {
    const {page} = await openPage(browser, base, '?play=1', 1, mouseWindow(...wideWindows[0]));
    await sceneIs(page, 'game');
    const box = await canvasBox(page);
    for (let tap = 0; tap < 5; ++tap) {
      const tile = await nextTile(page);
      await page.mouse.click(box.left + tile.x, box.top + tile.y);
    }
    check(await shows(page, 'pause_hint') === 0, 'no pause hint while the run goes on');
    await page.keyboard.press('Escape');
    const paused = await nextTile(page, true);
    await frames(page, 5);
    check(paused.start && await shows(page, 'pause_hint') === 1 &&
          await page.evaluate(() => Module.melodybloomScene) === 'game',
          'Escape in a run pauses it: the next row waits with the start label, under the hint');
    await page.mouse.click(box.left + paused.x, box.top + paused.y);
    const next = await nextTile(page);
    await frames(page, 5);
    check(!next.start && await shows(page, 'pause_hint') === 0,
          'a click on the waiting tile goes on and takes the hint away');
    await page.close();
  },

  // "?keys=1" plays with the keyboard, as the desktop's --keys does: the guide shows the keys
  // over the board, and A S D F play the four columns, left to right, from the start tile on.
  // Without it there is no guide.
  async keys(browser, base) {
    const plain = (await openPage(browser, base, '?play=1')).page;
    await sceneIs(plain, 'game');
    await frames(plain, 10);
    check(await shows(plain, 'keyboard_tips') === 0, 'without ?keys=1 no keyboard guide shows');
    await plain.close();

    const {page} = await openPage(browser, base, '?play=1&keys=1');
    await sceneIs(page, 'game');
    await frames(page, 10);
    check(await shows(page, 'keyboard_tips') === 1, 'with ?keys=1 the keyboard guide shows');
    const width = await page.evaluate(() => Module.canvas.clientWidth);
    const taps = 16;
    for (let tap = 0; tap < taps; ++tap) {
      const tile = await nextTile(page);
      await page.keyboard.press('asdf'[Math.min(3, Math.floor(tile.x / (width / 4)))]);
    }
    const next = await nextTile(page);
    const notes = (await page.evaluate(() => Module.pressToStart || [])).length;
    check(await page.evaluate(() => Module.melodybloomScene) === 'game' && !next.start &&
          notes >= taps - 1,
          `the keys played ${taps} tiles, the start tile first, and the run goes on ` +
          `(${notes} notes started inside the key presses)`);
    await page.close();
  },
};

// A misspelt name would pass with nothing run.
const unknown = (only || []).filter((name) => !(name in tests));
if (unknown.length) {
  console.error(`browser.mjs: no test named ${unknown.join(', ')} (tests: ${Object.keys(tests).join(', ')})`);
  process.exit(2);
}

// What a server that compresses sends before the first play: the program and the data file.
let firstPlay = 0;
for (const file of ['melodybloom.wasm', 'melodybloom.js', 'melodybloom.data'])
  firstPlay += zlib.gzipSync(fs.readFileSync(path.join(site, file)), {level: 9}).length;
const cjkFont = zlib.gzipSync(fs.readFileSync(path.join(site, 'fonts/wqy-microhei.ttf')), {level: 9}).length;
figures.push(`bytes to first play, gzipped: ${(firstPlay / 1e6).toFixed(2)} MB ` +
             `(wasm, js, data; the CJK font after start-up: ${(cjkFont / 1e6).toFixed(2)} MB)`);

const server = await serve(site);
const base = `http://127.0.0.1:${server.address().port}`;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'melodybloom-chromium-'));
const browserArgs = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                     '--autoplay-policy=no-user-gesture-required'];
// Chromium's sandbox cannot start as root.
if (process.getuid && process.getuid() === 0) browserArgs.push('--no-sandbox');
const browser = await puppeteer.launch({executablePath: chromiumPath(), headless: true,
                                        args: browserArgs, userDataDir: profile});
try {
  for (const [name, test] of Object.entries(tests)) {
    if (only && !only.includes(name)) continue;
    console.log(`== ${name}`);
    try {
      await test(browser, base);
    } catch (error) {
      check(false, `${name}: ${error.message}`);
    }
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, {recursive: true, force: true});
}
for (const figure of figures) console.log('figure: ' + figure);
process.exit(failures.length ? 1 : 0);
