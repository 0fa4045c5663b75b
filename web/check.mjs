// The browser test of the page: headless Chromium opens it with ?autoplay=ID, waits for the
// robot to finish the level, checks its verdict and a screenshot, reloads and checks that the
// progress was kept in the browser's storage, then checks that one finger traces. It also measures the download size, the time to
// the first frame and the frame times, and writes them to OUT/report.json.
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

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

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

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'web-check-profile-'));
const args = ['--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`, '--use-gl=swiftshader',
  '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required', '--window-size=540,960'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args,
  defaultViewport: { width: 540, height: 960 }, userDataDir: profile, protocolTimeout: 600000,
  dumpio: !!process.env.WEB_CHECK_VERBOSE,
});

const storedKeys = () => {
  const found = {};
  for (const name of FS.readdir('/userdata')) {
    if (name === '.' || name === '..') continue;
    const bytes = FS.readFile('/userdata/' + name);
    let text = '';
    for (let i = 0; i < bytes.length; ++i) text += bytes[i] >= 32 && bytes[i] < 127 ? String.fromCharCode(bytes[i]) : ' ';
    const m = text.match(/Atlas[0-9]*[A-Za-z]+/g);
    const t = text.match(/RegisterTime\s*([0-9][0-9: T\/-]{9,})/);
    found[name] = { bytes: bytes.length, keys: m ? [...new Set(m)] : [], registered: t ? t[1].trim() : undefined };
  }
  return found;
};
const report = { sizes, compressedBytes: compressed };
const logs = [];
function watch(page, tag) {
  page.on('console', (m) => { logs.push(`[${tag}] ${m.text()}`); if (process.env.WEB_CHECK_VERBOSE) console.log(`[${tag}] ${m.text()}`); });
  page.on('pageerror', (e) => logs.push(`[${tag}] page error: ${e.message}`));
}
// Per-frame work and the gaps between frames, gathered inside the page.
const probe = () => {
  window.__frames = [];
  window.__start = performance.now();
  const hook = () => {
    if (!window.Module) { setTimeout(hook, 0); return; }
    Module.onGameFrame = (ms) => window.__frames.push([performance.now(), ms]);
  };
  hook();
};

try {
  // 1. The robot plays the level.
  let page = await browser.newPage();
  watch(page, 'play');
  await page.evaluateOnNewDocument(probe);
  const t0 = Date.now();
  await page.goto(`${base}index.html?autoplay=${level}`, { waitUntil: 'load' });
  await page.waitForFunction(() => window.__frames && window.__frames.length > 0, { timeout: 60000 });
  report.firstFrameMs = await page.evaluate(() => window.__frames[0][0]);
  check(report.firstFrameMs <= 3000, `first frame after ${Math.round(report.firstFrameMs)} ms (at most 3000)`);
  await page.waitForFunction(() => window.Module && Module.gameQuitCode !== undefined, { timeout: 480000, polling: 500 });
  const code = await page.evaluate(() => Module.gameQuitCode);
  report.playSeconds = (Date.now() - t0) / 1000;
  check(code === 0, `the robot finished level ${level} and every region shows its colour (code ${code})`);

  const frames = await page.evaluate(() => window.__frames);
  const work = frames.map((f) => f[1]).sort((a, b) => a - b);
  const gaps = frames.slice(1).map((f, i) => f[0] - frames[i][0]).sort((a, b) => a - b);
  const pct = (a, p) => a.length ? a[Math.min(a.length - 1, Math.floor(a.length * p))] : NaN;
  report.frames = {
    count: frames.length,
    workMs: { median: pct(work, 0.5), p95: pct(work, 0.95), p99: pct(work, 0.99), max: work[work.length - 1] },
    intervalMs: { median: pct(gaps, 0.5), p95: pct(gaps, 0.95), p99: pct(gaps, 0.99) },
    overBudget: work.filter((w) => w > 1000 / 60).length,
  };
  console.log(`     ${frames.length} frames; the page's display interval: median ${report.frames.intervalMs.median.toFixed(1)} ms, ` +
    `95% within ${report.frames.intervalMs.p95.toFixed(1)} ms (the browser's drawing, outside the game's own work)`);
  check(report.frames.workMs.p95 <= 1000 / 60, `95% of frames take ${report.frames.workMs.p95.toFixed(1)} ms of work (at most 16.7)`);

  const shot = path.join(outDir, 'finished.png');
  await page.screenshot({ path: shot });
  const shotInfo = await page.evaluate(async (dataUrl) => {
    const img = new Image();
    img.src = dataUrl;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const colours = new Set();
    for (let i = 0; i < d.length; i += 4 * 7) colours.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    return { width: c.width, height: c.height, colours: colours.size };
  }, 'data:image/png;base64,' + fs.readFileSync(shot).toString('base64'));
  report.screenshot = shotInfo;
  check(shotInfo.colours >= 16, `the finished screen shows a picture (${shotInfo.colours} colours in ${shot})`);

  // The progress reaches IndexedDB.
  await page.waitForFunction(() => (Module.storageSyncs || 0) > 0, { timeout: 10000 }).catch(() => {});
  await new Promise((r) => setTimeout(r, 1500));
  const before = await page.evaluate(`({ files: (${storedKeys})(), syncs: Module.storageSyncs || 0, problem: Module.storageProblem || '' })`);
  report.storedFiles = before.files;
  check(before.syncs > 0 && !before.problem, `the player's folder was copied to IndexedDB ${before.syncs} time(s)${before.problem ? ': ' + before.problem : ''}`);
  await page.close();

  // 2. A new visit sees the same progress.
  page = await browser.newPage();
  watch(page, 'reload');
  await page.goto(`${base}index.html`, { waitUntil: 'load' });
  await page.waitForFunction(() => window.Module && Module.storageReady, { timeout: 60000 });
  const kept = await page.evaluate(`(${storedKeys})()`);
  report.afterReload = kept;
  const keys = (files) => [...new Set(Object.values(files).flatMap((f) => f.keys))].sort();
  const lost = keys(before.files).filter((k) => !keys(kept).includes(k));
  check(keys(before.files).length > 0 && lost.length === 0,
    `after a reload the saved progress is there (${keys(kept).join(', ')}${lost.length ? '; lost: ' + lost.join(', ') : ''})`);
  await new Promise((r) => setTimeout(r, 2000));
  // The player's first-visit time is stored at the first start and kept ever after: a second
  // visit that stores another time has lost the stored data.
  const registered = (files) => Object.values(files).map((f) => f.registered).find((t) => t);
  const afterVisit = await page.evaluate(`(${storedKeys})()`);
  check(registered(before.files) && registered(before.files) === registered(afterVisit),
    `the first-visit time survives the reload (${registered(before.files)} / ${registered(afterVisit)})`);
  await page.screenshot({ path: path.join(outDir, 'reloaded.png') });
  await page.close();

  // 3. One finger plays: on a phone-sized touch viewport, with touch events only, a tap opens an
  // album's picture and a finger held on it moves the pencil along the outline.
  page = await browser.newPage();
  watch(page, 'touch');
  await page.setViewport({ width: 540, height: 960, hasTouch: true, isMobile: true });
  await page.goto(`${base}index.html`, { waitUntil: 'load' });
  await page.waitForFunction(() => window.Module && Module.storageReady && Module.calledRun, { timeout: 60000 });
  await new Promise((r) => setTimeout(r, 3000));
  const box = await (await page.$('canvas')).boundingBox();
  const point = (x, y) => [{ x: box.x + (x * box.width) / 540, y: box.y + (y * box.height) / 960, id: 1 }];
  const at = point(270, 480);
  const cdp = await page.target().createCDPSession();
  // A second visit starts on the album list: a tap on the first album opens its next picture.
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(270, 187) });
  await new Promise((r) => setTimeout(r, 120));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await new Promise((r) => setTimeout(r, 4000));
  // What the screen's own animations change in the same time, with no finger on it.
  const idle = await page.screenshot({ encoding: 'base64' });
  await new Promise((r) => setTimeout(r, 150 * 16));
  const beforeTouch = await page.screenshot({ encoding: 'base64' });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at });
  for (let i = 0; i < 150; ++i) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at });
    await new Promise((r) => setTimeout(r, 16));
  }
  const afterTouch = await page.screenshot({ encoding: 'base64' });
  fs.writeFileSync(path.join(outDir, 'touch.png'), Buffer.from(afterTouch, 'base64'));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  const difference = (a, b) => page.evaluate(async (a, b) => {
    const pixels = async (data) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + data;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width; c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, c.width, c.height).data;
    };
    const p = await pixels(a), q = await pixels(b);
    let n = 0;
    for (let i = 0; i < p.length; i += 4) if (Math.abs(p[i] - q[i]) + Math.abs(p[i + 1] - q[i + 1]) + Math.abs(p[i + 2] - q[i + 2]) > 60) ++n;
    return n;
  }, a, b);
  const still = await difference(idle, beforeTouch);
  const changed = await difference(beforeTouch, afterTouch);
  report.touchChangedPixels = { idle: still, touched: changed };
  check(changed > still + 2000,
    `a held finger traces the outline (${changed} pixels changed; ${still} without a finger; ${path.join(outDir, 'touch.png')})`);
  await page.close();
} catch (e) {
  check(false, `the browser test ran to its end (${e.message})`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
  fs.writeFileSync(path.join(outDir, 'console.log'), logs.join('\n') + '\n');
  report.failures = failures;
  fs.writeFileSync(path.join(outDir, 'report.json'), JSON.stringify(report, null, 2) + '\n');
}
console.log(`web check: ${failures.length ? failures.length + ' failure(s)' : 'passed'}; report in ${path.join(outDir, 'report.json')}`);
process.exit(failures.length ? 1 : 0);
