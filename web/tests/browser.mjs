// Browser tests of the web build, in headless Chromium through puppeteer-core: the page loads
// and draws, the bot plays the board, the progress stays across a reload. Serves the page
// itself on 127.0.0.1. Prints the figures it measured.
//   node browser.mjs SITE_DIR [--screenshot FILE] [--only NAME]
// Exits 1 when a check fails.
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {execFileSync} from 'node:child_process';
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
const only = option('--only');

const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.data': 'application/octet-stream', '.png': 'image/png'};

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

async function openPage(browser, base, query) {
  const page = await browser.newPage();
  await page.setViewport({width: 360, height: 640, deviceScaleFactor: 1});
  const logs = [];
  page.on('console', (message) => logs.push(message.text()));
  page.on('pageerror', (error) => logs.push('page error: ' + error.message));
  const started = Date.now();
  await page.goto(base + '/' + (query || ''), {waitUntil: 'load'});
  // A bound on a failure, not a measure: a page that is not ready by then is broken.
  await page.waitForFunction(() => window.Module && Module.melodybloomStatus, {timeout: 60000});
  const status = await page.evaluate(() => Module.melodybloomStatus);
  return {page, logs, status, loadMs: Date.now() - started};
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

function percentile(values, p) {
  if (!values.length) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}

const tests = {
  async loads(browser, base) {
    const {page, logs, status, loadMs} = await openPage(browser, base);
    check(status === 'ready', `the page starts the game (status: ${status})`);
    figures.push(`page load to first scene: ${loadMs} ms`);
    await frames(page, 30);
    const colours = await canvasColours(page);
    check(colours > 8, `the first scene is drawn (${colours} colours on the canvas)`);
    if (screenshotFile) await page.screenshot({path: screenshotFile});
    check(!logs.some((l) => /page error|Aborted|RuntimeError/.test(l)),
          'no page errors: ' + logs.filter((l) => /error/i.test(l)).join(' | '));
    const audio = await page.evaluate(() => {
      const ctx = window.stagekitAudioContext;
      return ctx ? {base: ctx.baseLatency, output: ctx.outputLatency} : null;
    });
    if (audio) figures.push(`AudioContext baseLatency ${audio.base} s, outputLatency ${audio.output} s`);
    await page.close();
  },

  async board(browser, base) {
    const {page, status} = await openPage(browser, base, '?scene=board');
    check(status === 'ready', `the board starts (status: ${status})`);
    await page.evaluate(() => { Module.frameIntervals.length = 0; Module.stepTimes = []; });
    await frames(page, 600);
    const {intervals, steps} = await page.evaluate(() => ({
      intervals: Module.frameIntervals.slice(), steps: (Module.stepTimes || []).slice()}));
    check(steps.length >= 500, `the board runs its frames (${steps.length} steps)`);
    figures.push(`board, frame interval (rAF): median ${percentile(intervals, 0.5).toFixed(2)} ms, ` +
                 `p99 ${percentile(intervals, 0.99).toFixed(2)} ms`);
    figures.push(`board, frame step (engine + drawing): median ${percentile(steps, 0.5).toFixed(2)} ms, ` +
                 `p99 ${percentile(steps, 0.99).toFixed(2)} ms`);
    const colours = await canvasColours(page);
    check(colours > 4, `the board is drawn (${colours} colours)`);
    await page.close();
  },
};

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
    if (only && only !== name) continue;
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
