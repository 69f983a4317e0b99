// Browser tests of the web build, in headless Chromium through puppeteer-core: the page loads
// and draws the home scene, the Back key and the quit dialog, the bot plays a song to the
// result scene, the progress stays across a reload, the browser's language, a lost WebGL
// context, a hidden page pausing a run, sharing the result scene's picture, a like kept by a
// tab closed as it is stored, two tabs taking the store over from each other, the site's
// data cleared while the page is open, real touches on a run's tiles with the time from each
// to its notes, a mouse on a desktop's and a laptop's wide window (buttons, the wheel, a like,
// Escape pausing a run) and keyboard play; the page as a product: opened from disk, the
// credits, the loading screen on a slow line (a screenshot "loading.png" beside
// --screenshot's), play without a network after a first visit, and an update picked up whole.
// Serves the page itself on 127.0.0.1. Prints the figures it measured.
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
// The source tree, whose site tool the update test runs.
const repo = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const only = option('--only')?.split(',');

const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.data': 'application/octet-stream', '.png': 'image/png',
               '.ttf': 'font/ttf', '.ico': 'image/x-icon', '.webmanifest': 'application/manifest+json',
               '.txt': 'text/plain; charset=utf-8', '.md': 'text/plain; charset=utf-8'};

// The names the site gives its files (by their hashes), as its index.html tells the program.
function siteFiles(root) {
  const index = fs.readFileSync(path.join(root, 'index.html'), 'utf8');
  return JSON.parse(/var melodybloomFiles = (\{[^;]*\});/.exec(index)[1]);
}

// Serves `root` on 127.0.0.1; `throttle` (bytes per second) slows every response down, as a
// slow line would. close() ends the connections too, as a network that goes away.
// Setting `server.root` serves another folder from then on, as a new deployment does;
// `server.hang` leaves every request unanswered.
function serve(root, throttle) {
  const sockets = new Set();
  const server = http.createServer((request, response) => {
    if (server.hang) return; // a line that never answers
    const url = new URL(request.url, 'http://localhost');
    root = server.root || root;
    const file = path.join(root, url.pathname === '/' ? 'index.html' : url.pathname);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                             'Cache-Control': 'no-store'});
    if (!throttle) {
      fs.createReadStream(file).pipe(response);
      return;
    }
    const data = fs.readFileSync(file);
    const chunk = Math.max(1, Math.round(throttle / 20));
    let at = 0;
    const send = () => {
      if (response.destroyed) return;
      if (at >= data.length) { response.end(); return; }
      response.write(data.subarray(at, at + chunk));
      at += chunk;
      setTimeout(send, 50);
    };
    send();
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  const close = server.close.bind(server);
  server.close = () => {
    for (const socket of sockets) socket.destroy();
    return new Promise((resolve) => close(resolve));
  };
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
  const requests = [];
  page.on('console', (message) => logs.push(message.text()));
  page.on('request', (request) => requests.push(request.url()));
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
  return {page, logs, status, requests};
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

// The paths the page's service worker keeps, in its caches.
async function keptFiles(page) {
  return page.evaluate(async () => {
    const kept = [];
    for (const name of await caches.keys())
      for (const request of await (await caches.open(name)).keys()) kept.push(new URL(request.url).pathname);
    return kept;
  });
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

  // A browser in French starts the game in French without the CJK font, which comes once the
  // player chooses Japanese; one in Chinese waits for it.
  async language(browser, base) {
    for (const [asked, expected, waits] of [['fr-FR', 'french', false], ['zh-CN', 'chinese', true]]) {
      const context = await browser.createBrowserContext();
      const {page, requests} = await openPage(context, base, '?lang=' + asked);
      const cjkAtStart = await page.evaluate(() => document.fonts.check('16px stagekit-cjk', '\u4e2d'));
      if (waits) check(cjkAtStart, `${asked}: the CJK font is there before the game starts`);
      await sceneIs(page, 'home');
      const {language} = await progress(page);
      check(language.startsWith(expected), `${asked}: the browser's language picks the game's (${language})`);
      if (waits) {
        await page.waitForFunction(() => document.fonts.check('16px stagekit-cjk', '\u4e2d'), {timeout: 30000});
      } else {
        await frames(page, 60);
        const fetched = requests.filter((url) => /wqy-microhei/.test(url));
        check(fetched.length === 0 && !(await page.evaluate(() => [...document.fonts].some((f) => f.family === 'stagekit-cjk'))), `${asked}: the CJK font is not fetched (${fetched.join(', ') || 'no request'})`);
        // Japanese chosen in the game brings it.
        await page.evaluate(() => Module.ccall('melodybloom_choose_language', null, ['string'], ['japanese']));
        await page.waitForFunction(() => [...document.fonts].some((f) => f.family === 'stagekit-cjk' && f.status === 'loaded'), {timeout: 30000});
        check(requests.filter((url) => /wqy-microhei/.test(url)).length === 1,
              `${asked}: Japanese chosen in the game fetches the CJK font, once`);
        // The game starts in the language chosen: the next visit waits for the font.
        await page.waitForFunction(() => !Module.webStorage.saving, {timeout: 10000});
        await page.goto(base + '/?lang=' + asked, {waitUntil: 'load'});
        await page.waitForFunction(() => window.Module && Module.melodybloomStatus, {timeout: 60000});
        check(await page.evaluate(() => [...document.fonts].some((f) => f.family === 'stagekit-cjk' && f.status === 'loaded')),
              `${asked}: with Japanese chosen before, the CJK font is there before the game starts`);
      }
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
    const lost = await page.evaluate(() => {
      const notice = document.getElementById('notice');
      return {shown: getComputedStyle(notice).display !== 'none', text: notice.textContent};
    });
    check(lost.shown && /WebGL context was lost/.test(lost.text),
          `a lost context is said on the page (${lost.shown ? lost.text : 'nothing shown'})`);
    await page.evaluate(() => Module.restoreContext());
    await frames(page, 30);
    const colours = await canvasColours(page);
    check(colours > 8, `the home scene is drawn again after a lost context (${colours} colours)`);
    check(await page.evaluate(() => getComputedStyle(document.getElementById('notice')).display === 'none'),
          'the word goes once the context is back');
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

  // Opened from a file, the page says it must be served, and how.
  async fromDisk(browser) {
    const page = await browser.newPage();
    await page.goto('file://' + path.join(site, 'index.html'), {waitUntil: 'load'});
    const text = await page.$eval('#message', (e) => e.textContent);
    check(/must be served/.test(text) && /make web-serve/.test(text) && /http\.server/.test(text),
          `a page opened from a file says how to serve it ("${text.slice(0, 60)}...")`);
    await page.close();
  },

  // The credits link lies beside the game's portrait area (9:16, centred in the canvas) when
  // the window leaves room there, and opens the credits of the game's language, the licence
  // and the third-party notices.
  async credits(browser, base) {
    const context = await browser.createBrowserContext();
    const {page} = await openPage(context, base, '?lang=ja-JP');
    await sceneIs(page, 'home');
    await page.setViewport({width: 900, height: 640, hasTouch: true});
    await frames(page, 5);
    const boxes = await page.evaluate(() => {
      const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
      return {link: box(document.getElementById('credits-link')), canvas: box(Module.canvas)};
    });
    const [l, , r] = boxes.link;
    const [left, top, right, bottom] = boxes.canvas;
    const gameWidth = Math.min(right - left, (bottom - top) * 9 / 16);
    const game = [(left + right - gameWidth) / 2, (left + right + gameWidth) / 2];
    check(r > l && (l >= game[1] || r <= game[0]),
          `the credits link is outside the game's area (link ${boxes.link.map(Math.round)}, ` +
          `game from ${game.map(Math.round).join(' to ')})`);
    await page.click('#credits-link');
    const shown = async (button) => {
      if (button) await page.click(`#credits nav button[data-show="${button}"]`);
      await page.waitForFunction(() => document.querySelector('#credits pre').textContent.length > 400, {timeout: 10000});
      return page.$eval('#credits pre', (e) => e.textContent);
    };
    const credits = await shown();
    check(credits.includes('クレジット') && credits.includes('エリーゼのために (Für Elise) - Ludwig van Beethoven, 1810') &&
          credits.includes('FluidR3_GM') && credits.includes('WenQuanYi Micro Hei'),
          'the credits come in the game\'s language: headings, each song with its composer and year, sounds and fonts');
    check((await shown('LICENSE')).includes('MIT License'), 'the licence opens from the credits');
    const notices = await page.evaluate(async () => {
      document.querySelector('#credits nav button[data-show="THIRD_PARTY_NOTICES.md"]').click();
      for (let i = 0; i < 100 && !/Apache License/.test(document.querySelector('#credits pre').textContent); ++i)
        await new Promise((resolve) => setTimeout(resolve, 50));
      return document.querySelector('#credits pre').textContent;
    });
    check(/Apache License/.test(notices) && /SIL OPEN FONT LICENSE/i.test(notices), 'and the third-party notices');
    await context.close();
  },

  // On a slow line (1.6 Mbit/s) the loading screen in the splash's look shows from the first
  // bytes, with the game's name and the percent loaded; an English page never asks for the
  // CJK font.
  async loading(browser, base) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({width: 360, height: 640, hasTouch: true});
    const requests = [];
    page.on('request', (request) => requests.push(request.url()));
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions',
                   {offline: false, latency: 80, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.5e6 / 8});
    const started = Date.now();
    await page.goto(base + '/?lang=en-US', {waitUntil: 'domcontentloaded'});
    const painted = await page.evaluate(() => {
      const loading = document.getElementById('loading');
      return {title: loading.querySelector('h1').textContent, shown: getComputedStyle(loading).opacity === '1',
              background: getComputedStyle(loading).backgroundImage};
    });
    check(painted.shown && painted.title === 'MelodyBloom' && /gradient/.test(painted.background),
          `the loading screen is there with the page (${Date.now() - started} ms in, at 1.6 Mbit/s)`);
    await page.waitForFunction(() => parseInt(document.getElementById('percent').textContent) >= 20,
                               {timeout: 120000});
    const percent = await page.$eval('#percent', (e) => e.textContent);
    check(/^\d+ %$/.test(percent), `it shows the percent loaded (${percent})`);
    if (screenshotFile) await page.screenshot({path: path.join(path.dirname(screenshotFile), 'loading.png')});
    await cdp.send('Network.emulateNetworkConditions',
                   {offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
    await page.waitForFunction(() => window.Module && Module.melodybloomStatus, {timeout: 60000});
    await sceneIs(page, 'home');
    await page.waitForFunction(() => document.getElementById('loading').classList.contains('gone'));
    check(!requests.some((url) => /wqy-microhei/.test(url)), 'an English page never fetches the CJK font');
    check(!requests.some((url) => /favicon/.test(url)) || await page.evaluate(async () => (await fetch('favicon.ico')).ok),
          'the favicon is there');
    await context.close();
  },

  // After a first visit the page plays without a network: the service worker kept the page,
  // its program, data and fonts (in Japanese, the CJK font too, fetched before the worker
  // was there). A line that does not answer gets the kept page; offline, a new visit plays a
  // song to its result, with the CJK font.
  async offline(browser) {
    const root = fs.mkdtempSync(path.join(os.tmpdir(), 'melodybloom-site-'));
    fs.cpSync(site, root, {recursive: true});
    const server = await serve(root);
    const base = `http://127.0.0.1:${server.address().port}`;
    const context = await browser.createBrowserContext();
    try {
      const {page} = await openPage(context, base, '?lang=ja-JP');
      await sceneIs(page, 'home');
      await page.waitForFunction(() => navigator.serviceWorker.controller, {timeout: 60000});
      const wanted = [...Object.values(siteFiles(root)), 'manifest.webmanifest', 'favicon.ico', 'icons/icon-192.png'];
      const keeps = async () => { const kept = await keptFiles(page); return wanted.every((f) => kept.includes('/' + f)); };
      for (let i = 0; i < 100 && !(await keeps()); ++i) await frames(page, 5);
      check(await keeps(), `the worker keeps the page's files, the CJK font too (${(await keptFiles(page)).length} kept)`);
      const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
      check(manifest.name === 'MelodyBloom' && manifest.orientation === 'portrait' && manifest.theme_color &&
            manifest.icons.some((i) => i.sizes === '512x512'), 'the manifest names the game, portrait, its colour and icons');
      // A line that does not answer gets the kept page after a few seconds.
      server.hang = true;
      await page.goto(base + '/?lang=ja-JP', {waitUntil: 'load', timeout: 30000});
      await page.waitForFunction(() => window.Module && Module.melodybloomStatus, {timeout: 60000});
      check(await page.evaluate(() => Module.melodybloomStatus) === 'ready',
            'on a line that does not answer, the kept page starts');
      await server.close();
      await page.goto(base + '/?lang=ja-JP&play=1&autoplay=1&miss=20', {waitUntil: 'load'});
      await page.waitForFunction(() => window.Module && Module.melodybloomStatus, {timeout: 60000});
      await sceneIs(page, 'game');
      await sceneIs(page, 'result', 120000);
      const best = (await progress(page)).best['1'];
      check(best > 0, `offline, song 1 plays to its result (best ${best})`);
      check(await page.evaluate(() => [...document.fonts].some((f) => f.family === 'stagekit-cjk' && f.status === 'loaded')),
            'offline, the CJK font is there');
    } finally {
      await context.close();
      fs.rmSync(root, {recursive: true, force: true});
    }
  },

  // An update comes whole: build A is visited (the worker keeps it), build B replaces it on
  // the server, and the next visit runs B's script with B's program and data, never A's; then
  // B is what plays without a network. B is A's program with a script, a wasm section and a
  // data file of its own, put together by the same site tool.
  async update(browser) {
    const rootA = fs.mkdtempSync(path.join(os.tmpdir(), 'melodybloom-a-'));
    const rootB = rootA.replace('-a-', '-b-');
    const work = rootA.replace('-a-', '-work-');
    fs.cpSync(site, rootA, {recursive: true});
    const server = await serve(rootA);
    const base = `http://127.0.0.1:${server.address().port}`;
    const context = await browser.createBrowserContext();
    try {
      const first = await openPage(context, base);
      await sceneIs(first.page, 'home');
      await first.page.waitForFunction(() => navigator.serviceWorker.controller, {timeout: 60000});
      const filesA = siteFiles(rootA);

      fs.mkdirSync(path.join(work, 'icons'), {recursive: true});
      for (const [name, hashed] of Object.entries(filesA))
        fs.copyFileSync(path.join(rootA, hashed), path.join(work, path.basename(name)));
      fs.appendFileSync(path.join(work, 'melodybloom.js'), '\nModule.melodybloomBuild = "B";\n');
      // A custom section (id 0) named "build" holding "B", at the end of the module.
      fs.appendFileSync(path.join(work, 'melodybloom.wasm'), Buffer.from([0, 7, 5, ...Buffer.from('buildB')]));
      fs.appendFileSync(path.join(work, 'melodybloom.data'), Buffer.from('build B'));
      for (const icon of ['icon-192.png', 'icon-512.png', 'icon-maskable-512.png'])
        fs.copyFileSync(path.join(rootA, 'icons', icon), path.join(work, 'icons', icon));
      fs.copyFileSync(path.join(rootA, 'favicon.ico'), path.join(work, 'icons', 'favicon.ico'));
      fs.cpSync(path.join(rootA, 'credits'), path.join(work, 'package', 'credits'), {recursive: true});
      execFileSync('python3', ['-B', '-m', 'tools.web.make_site', '--program', work,
                               '--cjk-font', path.join(work, 'wqy-microhei.ttf'), '--page', path.join(repo, 'apps/web'),
                               '--icons', path.join(work, 'icons'), '--package', path.join(work, 'package'),
                               '--notices', path.join(rootA, 'THIRD_PARTY_NOTICES.md'),
                               '--licence', path.join(rootA, 'LICENSE'), '--out', rootB], {cwd: repo});
      const filesB = siteFiles(rootB);
      server.root = rootB;
      // The player comes back later: one tab owns the store, so A's tab is closed first.
      await first.page.close();

      const second = await openPage(context, base);
      await sceneIs(second.page, 'home');
      const build = await second.page.evaluate(() => Module.melodybloomBuild);
      const used = await second.page.evaluate(() => performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname));
      const program = ['melodybloom.js', 'melodybloom.wasm', 'melodybloom.data'];
      check(build === 'B' && program.every((f) => used.includes('/' + filesB[f])),
            `the next visit runs B whole (script of build ${build}; ${program.map((f) => filesB[f]).join(', ')})`);
      check(!program.some((f) => used.includes('/' + filesA[f])), 'nothing of A is fetched on that visit');
      const versionOf = (root) => /const VERSION = "([0-9a-f]+)"/.exec(fs.readFileSync(path.join(root, 'sw.js'), 'utf8'))[1];
      await second.page.waitForFunction(async (version) => {
        const names = await caches.keys();
        return names.length === 1 && names[0] === 'melodybloom-' + version;
      }, {timeout: 60000, polling: 200}, versionOf(rootB));
      check(true, 'the worker keeps B, and only B');
      await server.close();
      await second.page.goto(base + '/', {waitUntil: 'load'});
      await second.page.waitForFunction(() => window.Module && Module.melodybloomStatus, {timeout: 60000});
      await sceneIs(second.page, 'home');
      const offline = await second.page.evaluate(() => [Module.melodybloomBuild, Module.melodybloomStatus]);
      check(offline[0] === 'B', `offline, B is what plays (build ${offline[0]}, status ${offline[1]})`);
    } finally {
      await context.close();
      for (const dir of [rootA, rootB, work]) fs.rmSync(dir, {recursive: true, force: true});
    }
  },
};

// A misspelt name would pass with nothing run.
const unknown = (only || []).filter((name) => !(name in tests));
if (unknown.length) {
  console.error(`browser.mjs: no test named ${unknown.join(', ')} (tests: ${Object.keys(tests).join(', ')})`);
  process.exit(2);
}

// What a server that compresses sends before the first play: the program and the data file.
const files = siteFiles(site);
let firstPlay = 0;
for (const file of ['melodybloom.wasm', 'melodybloom.js', 'melodybloom.data'])
  firstPlay += zlib.gzipSync(fs.readFileSync(path.join(site, files[file])), {level: 9}).length;
const cjkFont = zlib.gzipSync(fs.readFileSync(path.join(site, files['fonts/wqy-microhei.ttf'])), {level: 9}).length;
figures.push(`bytes to first play, gzipped: ${(firstPlay / 1e6).toFixed(2)} MB ` +
             `(wasm, js, data; the CJK font only for a CJK language: ${(cjkFont / 1e6).toFixed(2)} MB)`);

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
  await server.close();
  fs.rmSync(profile, {recursive: true, force: true});
}
for (const figure of figures) console.log('figure: ' + figure);
process.exit(failures.length ? 1 : 0);
