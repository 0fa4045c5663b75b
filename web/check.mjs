// The browser test of the page, in headless Chromium:
//   1. the robot plays a level (?autoplay=ID, hand fill): its verdict, a screenshot, the frame
//      times, the copy of the player's folder to IndexedDB;
//   2. a second visit: the progress and the first-visit time are still there;
//   3. one finger on a touch screen opens a level and traces;
//   4. the robot plays the level again with the automatic fill (?fill=auto);
//   5. sound, in a browser that lets a page play only after a gesture: the audio starts on the
//      first click, the music sounds, the settings panel opens, the Music switch silences it,
//      another switch clicks; after a reload the music stays off, and switching it on again
//      brings it back;
//   6. ?debug=1: the Dear ImGui console over the game, opened by a click, hidden by F1;
//   7. storage blocked (IndexedDB refuses to open): one line says so and the robot still
//      finishes the level; storage full (every write refused): one line, and play goes on.
// Every wait is on the game's own state (its screen, its frames, its storage copies, the audio
// blocks it renders), bounded by a generous limit, so a loaded machine only makes it slower.
// It also measures the download size, the time to the first frame and the frame times, and
// writes them to OUT/report.json.
//
//   node web/check.mjs PAGE_DIR OUT_DIR [LEVEL]
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';

const require = createRequire(path.join(process.env.WEB_CHECK_MODULES || process.cwd(), 'package.json'));
const puppeteer = require('puppeteer-core');

const [pageDir, outDir, level = '10101'] = process.argv.slice(2);
if (!pageDir || !outDir) {
  console.error('usage: node web/check.mjs PAGE_DIR OUT_DIR [LEVEL]');
  process.exit(2);
}
for (const f of ['index.html', 'drawgame.js', 'drawgame.wasm', 'drawgame.data']) {
  if (!fs.existsSync(path.join(pageDir, f))) {
    console.error(`web check: ${f} is missing from ${pageDir}: build the page first (scripts/web)`);
    process.exit(1);
  }
}
fs.mkdirSync(outDir, { recursive: true });
const started = Date.now();

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}
const say = (line) => console.log(`     ${line}`);

// Download size: what a server sends with gzip.
const sizes = {};
let compressed = 0;
for (const f of ['index.html', 'drawgame.js', 'drawgame.wasm', 'drawgame.data']) {
  const raw = fs.readFileSync(path.join(pageDir, f));
  const gz = zlib.gzipSync(raw, { level: 9 }).length;
  sizes[f] = { bytes: raw.length, gzip: gz };
  compressed += gz;
}
check(compressed <= 10 * 1024 * 1024, `download ${(compressed / 1048576).toFixed(2)} MB compressed (at most 10 MB)`);

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
  const file = path.join(pageDir, path.basename(name));
  if (!fs.existsSync(file)) { res.writeHead(404); res.end(); return; }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const base = `http://127.0.0.1:${server.address().port}/`;

// Both browsers share one profile, one after the other: the second sees what the first stored.
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'web-check-profile-'));
async function launch(autoplayPolicy) {
  const args = ['--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`, '--use-gl=swiftshader',
    '--enable-unsafe-swiftshader', `--autoplay-policy=${autoplayPolicy}`, '--window-size=540,960'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args,
    defaultViewport: { width: 540, height: 960 }, userDataDir: profile, protocolTimeout: 600000,
    dumpio: !!process.env.WEB_CHECK_VERBOSE,
  });
}

// What the player's folder holds: per file its size, the level keys in it, the first-visit
// time and the settings' switches.
const storedKeys = () => {
  const found = {};
  const files = [];
  const walk = (dir) => {
    for (const entry of FS.readdir('/userdata' + dir)) {
      if (entry === '.' || entry === '..') continue;
      const name = dir + entry;
      if (FS.isDir(FS.stat('/userdata' + name).mode)) walk(name + '/');
      else files.push(name.slice(1));
    }
  };
  walk('/');
  for (const name of files) {
    const bytes = FS.readFile('/userdata/' + name);
    let text = '';
    for (let i = 0; i < bytes.length; ++i) text += bytes[i] >= 32 && bytes[i] < 127 ? String.fromCharCode(bytes[i]) : ' ';
    const m = text.match(/Atlas[0-9]*[A-Za-z]+/g);
    const t = text.match(/RegisterTime\s*([0-9]{4}(?:-[0-9]{1,2}){5})/);
    const music = text.match(/"soundBg"\s*:\s*\{[^}]*"value"\s*:\s*(true|false)/);
    found[name] = { bytes: bytes.length, keys: m ? [...new Set(m)] : [], registered: t ? t[1].trim() : undefined,
      music: music ? music[1] : undefined };
    if (/\.json$/.test(name) && bytes.length < 4096) found[name].text = text;
  }
  return found;
};
const registered = (files) => Object.values(files).map((f) => f.registered).find((t) => t);
const report = { sizes, compressedBytes: compressed };
const logs = [];
function watch(page, tag) {
  const lines = [];
  page.on('console', (m) => {
    lines.push(m.text());
    logs.push(`[${tag}] ${m.text()}`);
    if (process.env.WEB_CHECK_VERBOSE) console.log(`[${tag}] ${m.text()}`);
  });
  page.on('pageerror', (e) => logs.push(`[${tag}] page error: ${e.message}`));
  return lines;
}

// Gathered inside the page: each frame's time and work, each change of screen, and each block
// of sound the game hands to the browser (its loudest sample).
const probe = () => {
  window.__pixels = async (png) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + png;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    return g.getImageData(0, 0, c.width, c.height);
  };
  window.__frames = [];
  window.__screens = [];
  window.__audio = { blocks: [], context: null };
  const hook = () => {
    if (!window.Module) { setTimeout(hook, 0); return; }
    Module.onGameFrame = (ms) => window.__frames.push([performance.now(), ms]);
    const shown = Module.onGameScreen;
    Module.onGameScreen = (s) => { window.__screens.push(s); if (shown) shown(s); };
  };
  hook();
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return;
  const create = Context.prototype.createScriptProcessor;
  Context.prototype.createScriptProcessor = function (...args) {
    const node = create.apply(this, args);
    window.__audio.context = this;
    let handler = null;
    Object.defineProperty(node, 'onaudioprocess', { get: () => handler, set: (h) => { handler = h; } });
    node.addEventListener('audioprocess', (e) => {
      if (handler) handler.call(node, e);
      let peak = 0;
      for (let c = 0; c < e.outputBuffer.numberOfChannels; ++c) {
        const d = e.outputBuffer.getChannelData(c);
        for (let i = 0; i < d.length; ++i) peak = Math.max(peak, Math.abs(d[i]));
      }
      window.__audio.blocks.push([performance.now(), peak]);
    });
    return node;
  };
};

// A phone's browser makes a page's audio wait for the player's first touch or click. Headless
// Chromium driven by the test counts the page as touched from the start (its
// navigator.userActivation.hasBeenActive is already true), so even under
// --autoplay-policy=user-gesture-required the audio would run at once: the sound pages hold each
// new context as a phone would, and the game must resume it on the first gesture.
const phoneAudio = () => {
  const Base = window.AudioContext || window.webkitAudioContext;
  if (!Base) return;
  window.AudioContext = class extends Base {
    constructor(...args) {
      super(...args);
      this.suspend();
    }
  };
};

// Waits until fn (run in the page, with arg) is true; a timeout names what was awaited.
async function until(page, what, fn, arg, timeout = 120000) {
  try {
    await page.waitForFunction(fn, { timeout, polling: 100 }, arg);
  } catch (e) {
    const screen = await page.evaluate(() => window.Module && Module.gameScreen).catch(() => '?');
    throw new Error(`waiting for ${what} (the game shows "${screen}"): ${e.message}`);
  }
}
const screenIs = (page, pattern, what) =>
  until(page, what || `the screen "${pattern}"`, (p) => window.Module && new RegExp(p).test(Module.gameScreen || ''), pattern);
// A returning player with a picture left half-way is first offered to go on with it; the back
// key closes the offer (the album card keeps its mark), leaving the plain album list.
// (A key press is a gesture to the browser: where the sound must wait for the first click, the
// offer is closed after it.)
async function closeOffer(page, what) {
  if (await page.evaluate(() => /\+offer/.test(Module.gameScreen || ''))) {
    await page.keyboard.press('Escape');
    await screenIs(page, '^albums$', `${what}, once the offer to go on is closed`);
  }
}
async function albumList(page, what) {
  await screenIs(page, '^albums', what);
  await framesPass(page, 20);
  await closeOffer(page, what);
}
const framesNow = (page) => page.evaluate(() => window.__frames.length);
async function framesPass(page, n) {
  const from = await framesNow(page);
  await until(page, `${n} frames`, ([f, k]) => window.__frames.length >= f + k, [from, n]);
}
const storageSettled = (page) =>
  until(page, 'the copy to IndexedDB', () => window.Module && Module.storageIdle && Module.storageIdle() && (Module.storageSyncs || 0) > 0);
const audioBlocks = (page, since) => page.evaluate((t) => window.__audio.blocks.filter((b) => b[0] >= t).map((b) => b[1]), since);
const pageNow = (page) => page.evaluate(() => performance.now());
const LOUD = 0.002;

const pct = (a, p) => a.length ? a[Math.min(a.length - 1, Math.floor(a.length * p))] : NaN;
// Screenshots are read inside the page (every page has the probe's window.__pixels).
async function colours(page, file) {
  return page.evaluate(async (data) => {
    const { data: d } = await window.__pixels(data);
    const seen = new Set();
    for (let i = 0; i < d.length; i += 4 * 7) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    return seen.size;
  }, fs.readFileSync(file).toString('base64'));
}
// The colour of a pixel of a screenshot (CSS pixels of the 540x960 page).
async function pixel(page, data, x, y) {
  return page.evaluate(async (data, x, y) => {
    const img = await window.__pixels(data);
    const i = 4 * (Math.round((y * img.height) / 960) * img.width + Math.round((x * img.width) / 540));
    return Array.from(img.data.slice(i, i + 3));
  }, data, x, y);
}
// How many pixels differ clearly between two screenshots.
async function difference(page, a, b) {
  return page.evaluate(async (a, b) => {
    const p = (await window.__pixels(a)).data, q = (await window.__pixels(b)).data;
    let n = 0;
    for (let i = 0; i < p.length; i += 4) if (Math.abs(p[i] - q[i]) + Math.abs(p[i + 1] - q[i + 1]) + Math.abs(p[i + 2] - q[i + 2]) > 60) ++n;
    return n;
  }, a, b);
}

// The switches that are on in a screenshot of the settings panel, top to bottom: the centre of
// each green track (page points). A new player's panel has Music, Sound effects and Vibration
// on, in that order, at its top.
async function switchesOn(page, png) {
  return page.evaluate(async (png) => {
    const img = await window.__pixels(png);
    const sx = img.width / 540, sy = img.height / 960;
    const green = (x, y) => {
      const i = 4 * (Math.round(y * sy) * img.width + Math.round(x * sx));
      const [r, g, b] = img.data.slice(i, i + 3);
      return g > r + 50 && g > b + 25;
    };
    // Down the right third of the panel, where the switches sit, then across each one found.
    const found = [];
    for (let y = 0; y < 960; ++y) {
      let x0 = -1, x1 = -1;
      for (let x = 300; x < 540; ++x) if (green(x, y)) { if (x0 < 0) x0 = x; x1 = x; }
      const last = found[found.length - 1];
      if (x1 - x0 >= 40) {
        if (last && y - last.y1 <= 1) { last.y1 = y; last.x0 = Math.min(last.x0, x0); last.x1 = Math.max(last.x1, x1); }
        else found.push({ y0: y, y1: y, x0, x1 });
      }
    }
    return found.filter((f) => f.y1 - f.y0 >= 15).map((f) => [Math.round((f.x0 + f.x1) / 2), Math.round((f.y0 + f.y1) / 2)]);
  }, png);
}

// The robot plays the level to its end in a new page; returns its verdict and the frames.
async function robot(browser, tag, query, shotName) {
  const page = await browser.newPage();
  const lines = watch(page, tag);
  await page.evaluateOnNewDocument(probe);
  const t0 = Date.now();
  await page.goto(`${base}index.html?autoplay=${level}${query}`, { waitUntil: 'load' });
  await until(page, 'the first frame', () => window.__frames && window.__frames.length > 0);
  const firstFrameMs = await page.evaluate(() => window.__frames[0][0]);
  await until(page, 'the robot\'s end', () => window.Module && Module.gameQuitCode !== undefined, undefined, 480000);
  const result = {
    page, lines, firstFrameMs,
    code: await page.evaluate(() => Module.gameQuitCode),
    seconds: (Date.now() - t0) / 1000,
    frames: await page.evaluate(() => window.__frames),
    screens: await page.evaluate(() => window.__screens),
  };
  if (shotName) {
    const shot = path.join(outDir, shotName);
    await page.screenshot({ path: shot });
    result.shot = shot;
    result.colours = await colours(page, shot);
  }
  return result;
}

// Points of the 540x960 page (the game's 1080x1920 layout at half size).
const ALBUM_TITLE = [270, 80];   // "My Albums": nothing to press there
const SETTINGS_BUTTON = [483, 80];
const FIRST_ALBUM = [300, 290];  // the first album's card, below the network notice
const SWITCH_TRACK = -30;        // from a switch's centre to a point of its track, left of the knob

let browser = await launch('no-user-gesture-required');
try {
  // 1. The robot plays the level.
  const play = await robot(browser, 'play', '', 'finished.png');
  report.firstFrameMs = play.firstFrameMs;
  check(play.firstFrameMs <= 3000, `first frame after ${Math.round(play.firstFrameMs)} ms (at most 3000)`);
  report.playSeconds = play.seconds;
  check(play.code === 0, `the robot finished level ${level} and every region shows its colour (code ${play.code}, ${play.seconds.toFixed(1)} s)`);

  const frames = play.frames;
  const work = frames.map((f) => f[1]).sort((a, b) => a - b);
  const gaps = frames.slice(1).map((f, i) => f[0] - frames[i][0]).sort((a, b) => a - b);
  report.frames = {
    count: frames.length,
    workMs: { median: pct(work, 0.5), p95: pct(work, 0.95), p99: pct(work, 0.99), max: work[work.length - 1] },
    intervalMs: { median: pct(gaps, 0.5), p95: pct(gaps, 0.95), p99: pct(gaps, 0.99) },
    overBudget: work.filter((w) => w > 1000 / 60).length,
  };
  say(`${frames.length} frames; the page's display interval: median ${report.frames.intervalMs.median.toFixed(1)} ms, ` +
    `95% within ${report.frames.intervalMs.p95.toFixed(1)} ms (the browser's drawing, outside the game's own work)`);
  check(report.frames.workMs.p95 <= 1000 / 60, `95% of frames take ${report.frames.workMs.p95.toFixed(1)} ms of work (at most 16.7)`);
  report.screenshot = { colours: play.colours };
  check(play.colours >= 16, `the finished screen shows a picture (${play.colours} colours in ${play.shot})`);

  // The progress reaches IndexedDB.
  await storageSettled(play.page).catch(() => {});
  const before = await play.page.evaluate(`({ files: (${storedKeys})(), syncs: Module.storageSyncs || 0, problem: Module.storageProblem || '' })`);
  report.storedFiles = before.files;
  check(before.syncs > 0 && !before.problem, `the player's folder was copied to IndexedDB ${before.syncs} time(s)${before.problem ? ': ' + before.problem : ''}`);
  await play.page.close();

  // 2. A new visit sees the same progress.
  let page = await browser.newPage();
  watch(page, 'reload');
  await page.evaluateOnNewDocument(probe);
  await page.goto(`${base}index.html`, { waitUntil: 'load' });
  await until(page, 'the saved game', () => window.Module && Module.storageReady);
  const kept = await page.evaluate(`(${storedKeys})()`);
  report.afterReload = kept;
  const keys = (files) => [...new Set(Object.values(files).flatMap((f) => f.keys))].sort();
  const lost = keys(before.files).filter((k) => !keys(kept).includes(k))
    .concat(Object.keys(before.files).filter((f) => !(f in kept)));
  check(keys(before.files).length > 0 && lost.length === 0,
    `after a reload the saved progress is there (${keys(kept).join(', ')} in ${Object.keys(kept).join(', ')}` +
    `${lost.length ? '; lost: ' + lost.join(', ') : ''})`);
  // The player's first-visit time is stored at the first start and kept ever after: a second
  // visit that stores another time has lost the stored data.
  await albumList(page, 'the album list of a returning player');
  const afterVisit = await page.evaluate(`(${storedKeys})()`);
  check(registered(before.files) && registered(before.files) === registered(afterVisit),
    `the first-visit time survives the reload (${registered(before.files)} / ${registered(afterVisit)})`);
  await page.screenshot({ path: path.join(outDir, 'reloaded.png') });
  await page.close();

  // 3. One finger plays: on a phone-sized touch viewport, with touch events only, a tap opens an
  // album's picture and a finger held on it moves the pencil along the outline.
  page = await browser.newPage();
  watch(page, 'touch');
  await page.evaluateOnNewDocument(probe);
  await page.setViewport({ width: 540, height: 960, hasTouch: true, isMobile: true });
  await page.goto(`${base}index.html`, { waitUntil: 'load' });
  await albumList(page, 'the album list');
  const box = await (await page.$('canvas')).boundingBox();
  const point = ([x, y]) => [{ x: box.x + (x * box.width) / 540, y: box.y + (y * box.height) / 960, id: 1 }];
  const at = point([270, 480]);
  const cdp = await page.target().createCDPSession();
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(FIRST_ALBUM) });
  await new Promise((r) => setTimeout(r, 100));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await screenIs(page, '^(waiting|tracing)$', 'the level');
  // What the screen's own animations change in the same number of frames, with no finger on it.
  await framesPass(page, 60);
  const idle = await page.screenshot({ encoding: 'base64' });
  await framesPass(page, 90);
  const beforeTouch = await page.screenshot({ encoding: 'base64' });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at });
  const held = await framesNow(page);
  while ((await framesNow(page)) < held + 90) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at });
    await new Promise((r) => setTimeout(r, 16));
  }
  const afterTouch = await page.screenshot({ encoding: 'base64' });
  fs.writeFileSync(path.join(outDir, 'touch.png'), Buffer.from(afterTouch, 'base64'));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  const still = await difference(page, idle, beforeTouch);
  const changed = await difference(page, beforeTouch, afterTouch);
  report.touchChangedPixels = { idle: still, touched: changed };
  check(changed > still + 2000,
    `a held finger traces the outline (${changed} pixels changed; ${still} without a finger; ${path.join(outDir, 'touch.png')})`);
  await page.close();

  // 4. The automatic fill: the robot holds each region until its fill path is done.
  const auto = await robot(browser, 'auto', '&fill=auto', 'finished-auto.png');
  report.autoFill = { code: auto.code, seconds: auto.seconds, frames: auto.frames.length, colours: auto.colours };
  const autoFilled = auto.screens.includes('filling');
  check(auto.code === 0 && autoFilled && auto.colours >= 16,
    `with the automatic fill the robot finished level ${level} (code ${auto.code}, ${autoFilled ? 'filled' : 'no fill seen'}, ` +
    `${auto.seconds.toFixed(1)} s, ${auto.colours} colours in ${auto.shot})`);
  await auto.page.close();
  await browser.close();
  browser = null;

  // 5. Sound: this browser, like a phone's, lets a page start its audio only after a gesture.
  browser = await launch('user-gesture-required');
  page = await browser.newPage();
  watch(page, 'sound');
  await page.evaluateOnNewDocument(phoneAudio);
  await page.evaluateOnNewDocument(probe);
  await page.goto(`${base}index.html`, { waitUntil: 'load' });
  await screenIs(page, '^albums', 'the album list');
  await framesPass(page, 20);
  const beforeGesture = await page.evaluate(() => window.__audio.context ? window.__audio.context.state : 'no audio');
  await page.mouse.click(...ALBUM_TITLE);
  await until(page, 'the audio to run', () => window.__audio.context && window.__audio.context.state === 'running');
  let t = await pageNow(page);
  await until(page, '40 blocks of sound', (t) => window.__audio.blocks.filter((b) => b[0] >= t).length >= 40, t);
  let blocks = await audioBlocks(page, t);
  const musicShare = blocks.filter((p) => p > LOUD).length / blocks.length;
  const musicPeak = Math.max(...blocks);
  report.sound = { beforeGesture, musicShare, musicPeak };
  check(beforeGesture !== 'running' && musicShare >= 0.7,
    `the audio starts on the first click (before it: ${beforeGesture}) and the music plays ` +
    `(${Math.round(musicShare * 100)}% of ${blocks.length} blocks sound, peak ${musicPeak.toFixed(3)})`);

  // The settings panel: Music off silences the game; another switch clicks.
  await closeOffer(page, 'the album list');
  await page.mouse.click(...SETTINGS_BUTTON);
  await screenIs(page, '\\+settings$', 'the settings panel');
  await framesPass(page, 40);
  const panel = await page.screenshot({ encoding: 'base64' });
  fs.writeFileSync(path.join(outDir, 'settings.png'), Buffer.from(panel, 'base64'));
  const on = await switchesOn(page, panel);
  if (on.length < 3) throw new Error(`the settings panel shows ${on.length} switch(es) on, not Music, Sound effects and Vibration (${path.join(outDir, 'settings.png')})`);
  const [MUSIC_SWITCH, SOUND_SWITCH, VIBRATION_SWITCH] = on;
  report.switches = on;
  await page.mouse.click(...MUSIC_SWITCH);
  t = await pageNow(page);
  // Silence: 20 blocks in a row with nothing in them (once the switch's own click has faded).
  const silence = (t) => {
    let run = 0;
    for (const b of window.__audio.blocks) if (b[0] >= t) run = b[1] < 1e-4 ? run + 1 : 0;
    return run >= 20;
  };
  let silent = await until(page, 'silence after Music off', silence, t, 30000).then(() => true, () => false);
  check(silent, `the Music switch silences the game${silent ? '' : ' (it still sounds)'}`);
  t = await pageNow(page);
  await page.mouse.click(...VIBRATION_SWITCH);
  const clicked = await until(page, 'the click of a switch', (t) => window.__audio.blocks.some((b) => b[0] >= t && b[1] > 0.002), t, 30000)
    .then(() => true, () => false);
  const clickPeak = Math.max(0, ...(await audioBlocks(page, t)));
  report.sound.clickPeak = clickPeak;
  check(clicked, `a switch sounds its click (peak ${clickPeak.toFixed(3)})`);
  await storageSettled(page);
  const switched = await page.evaluate(`(${storedKeys})()`);
  report.settingsFiles = switched;
  await page.close();

  // The settings survive a reload: the music stays off, the panel shows it, and Music on brings
  // it back.
  page = await browser.newPage();
  watch(page, 'settings');
  await page.evaluateOnNewDocument(phoneAudio);
  await page.evaluateOnNewDocument(probe);
  await page.goto(`${base}index.html`, { waitUntil: 'load' });
  await albumList(page, 'the album list');
  await page.mouse.click(...ALBUM_TITLE);
  await until(page, 'the audio to run', () => window.__audio.context && window.__audio.context.state === 'running');
  t = await pageNow(page);
  await until(page, '40 blocks of sound', (t) => window.__audio.blocks.filter((b) => b[0] >= t).length >= 40, t);
  blocks = await audioBlocks(page, t);
  const quiet = blocks.every((p) => p < 1e-4);
  await page.mouse.click(...SETTINGS_BUTTON);
  await screenIs(page, '\\+settings$', 'the settings panel');
  await framesPass(page, 40);
  const shown = await page.screenshot({ encoding: 'base64' });
  fs.writeFileSync(path.join(outDir, 'settings-reloaded.png'), Buffer.from(shown, 'base64'));
  const track = async ([x, y]) => pixel(page, shown, x + SWITCH_TRACK, y);
  const [music, sound, vibration] = [await track(MUSIC_SWITCH), await track(SOUND_SWITCH), await track(VIBRATION_SWITCH)];
  const same = (a, b) => a.every((v, i) => Math.abs(v - b[i]) < 12);
  const storedMusic = Object.values(switched).map((f) => f.music).find((m) => m);
  check(quiet && storedMusic === 'false' && !same(music, sound) && same(music, vibration),
    `after a reload Music and Vibration are still off (stored Music: ${storedMusic}; ${quiet ? 'silent' : 'the music plays'}; ` +
    `switch tracks ${music} / ${sound} / ${vibration} in ${path.join(outDir, 'settings-reloaded.png')})`);
  await page.mouse.click(...MUSIC_SWITCH);
  t = await pageNow(page);
  await until(page, '60 blocks of sound', (t) => window.__audio.blocks.filter((b) => b[0] >= t).length >= 60, t);
  blocks = (await audioBlocks(page, t)).slice(20);
  const back = blocks.filter((p) => p > LOUD).length / blocks.length;
  check(back >= 0.7, `Music on brings the music back (${Math.round(back * 100)}% of ${blocks.length} blocks sound)`);
  await page.mouse.click(...VIBRATION_SWITCH);
  await storageSettled(page);
  await page.close();

  // 6. The Debug run mode (?debug=1) brings the Dear ImGui console over the game: its title bar
  // at the top left; a click on it opens it, F1 hides it.
  {
    const debug = await browser.newPage();
    const lines = watch(debug, 'debug');
    await debug.evaluateOnNewDocument(probe);
    await debug.goto(`${base}index.html?debug=1`, { waitUntil: 'load' });
    await screenIs(debug, '^albums', 'the album list');
    await framesPass(debug, 20);
    const dark = (rgb) => rgb.every((v) => v < 90);
    const differs = (a, b) => a.reduce((n, v, i) => n + Math.abs(v - b[i]), 0) > 90;
    const closed = await debug.screenshot({ encoding: 'base64' });
    // This Dear ImGui reads the mouse button once a frame: a press must last a few frames.
    await debug.mouse.move(17, 17);
    await framesPass(debug, 5);
    await debug.mouse.down();
    await framesPass(debug, 5);
    await debug.mouse.up();
    await framesPass(debug, 20);
    const open = await debug.screenshot({ encoding: 'base64' });
    fs.writeFileSync(path.join(outDir, 'debug-console.png'), Buffer.from(open, 'base64'));
    await debug.keyboard.down('F1');
    await framesPass(debug, 5);
    await debug.keyboard.up('F1');
    await framesPass(debug, 20);
    const hidden = await debug.screenshot({ encoding: 'base64' });
    const bar = [await pixel(debug, closed, 200, 17), await pixel(debug, hidden, 200, 17)];
    // A point of the first album's card, inside the opened console.
    const body = [await pixel(debug, closed, 170, 255), await pixel(debug, open, 170, 255)];
    const attached = lines.some((l) => /^Debug console: /.test(l));
    check(attached && differs(bar[0], bar[1]) && !dark(body[0]) && dark(body[1]),
      `?debug=1 shows the debug console: its bar ${bar[0]}, opened ${body[1]}, hidden by F1 ${bar[1]} (${path.join(outDir, 'debug-console.png')})`);
    await debug.close();
  }

  // 7. Storage blocked: IndexedDB refuses to open, as in a browser that keeps nothing for this
  // site. One line says so, and the robot still plays the level to its end.
  const storageLines = (lines) => lines.filter((l) => /^Storage: /.test(l));
  {
    const blocked = await browser.newPage();
    await blocked.evaluateOnNewDocument(() => {
      IDBFactory.prototype.open = function () { throw new DOMException('storage is blocked for this site', 'SecurityError'); };
    });
    // The robot's run, in this page.
    const lines = watch(blocked, 'blocked');
    await blocked.evaluateOnNewDocument(probe);
    await blocked.goto(`${base}index.html?autoplay=${level}`, { waitUntil: 'load' });
    await until(blocked, 'the robot\'s end', () => window.Module && Module.gameQuitCode !== undefined, undefined, 480000);
    const code = await blocked.evaluate(() => Module.gameQuitCode);
    const said = storageLines(lines);
    const syncs = await blocked.evaluate(() => Module.storageSyncs || 0);
    report.storageBlocked = { code, lines: said, syncs };
    check(code === 0 && said.length === 1 && syncs === 0,
      `with storage blocked the game says so in one line and plays on (code ${code}; ${said.length} line(s): "${said.join(' | ')}")`);
    await blocked.close();
  }

  // Storage full: every write to IndexedDB is refused for want of space. The saved game still
  // loads; the first refused copy is reported in one line, and play goes on.
  {
    const full = await browser.newPage();
    await full.evaluateOnNewDocument(() => {
      IDBObjectStore.prototype.put = function () { throw new DOMException('the quota of this site is used up', 'QuotaExceededError'); };
    });
    const lines = watch(full, 'full');
    await full.evaluateOnNewDocument(probe);
    await full.goto(`${base}index.html`, { waitUntil: 'load' });
    await until(full, 'the saved game', () => window.Module && Module.storageReady);
    await albumList(full, 'the album list');
    await full.mouse.click(...FIRST_ALBUM);
    await screenIs(full, '^(waiting|tracing)$', 'the level');
    await until(full, 'the storage report', () => Module.storageProblem, undefined, 30000).catch(() => {});
    // A stroke traced after the report: play goes on, and the report is not repeated.
    await framesPass(full, 60);
    const unplayed = await full.screenshot({ encoding: 'base64' });
    await full.mouse.move(270, 480);
    await full.mouse.down();
    await framesPass(full, 90);
    await full.mouse.up();
    await framesPass(full, 30);
    const played = await full.screenshot({ encoding: 'base64' });
    const stroke = await difference(full, unplayed, played);
    const kept = await full.evaluate(`(${storedKeys})()`);
    const said = storageLines(lines);
    report.storageFull = { lines: said, strokePixels: stroke };
    check(said.length === 1 && /quota/i.test(said[0]) && stroke > 2000 && registered(kept) === registered(before.files),
      `with storage full the game says so in one line and plays on (a stroke changed ${stroke} pixels), the saved game ` +
      `intact (${said.length} line(s): "${said.join(' | ')}"; first visit ${registered(kept)})`);
    await full.close();
  }
} catch (e) {
  check(false, `the browser test ran to its end (${e.message})`);
} finally {
  if (browser) await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
  fs.writeFileSync(path.join(outDir, 'console.log'), logs.join('\n') + '\n');
  report.failures = failures;
  report.checkSeconds = (Date.now() - started) / 1000;
  fs.writeFileSync(path.join(outDir, 'report.json'), JSON.stringify(report, null, 2) + '\n');
}
console.log(`web check: ${failures.length ? failures.length + ' failure(s)' : 'passed'} in ${Math.round((Date.now() - started) / 1000)} s; report in ${path.join(outDir, 'report.json')}`);
process.exit(failures.length ? 1 : 0);
