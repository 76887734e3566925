// The browser tests' harness: the built page served by web/serve.py on a free
// port of this machine, Debian's Chromium started headless with WebGL 2 on its
// software GPU and driven over the DevTools protocol (puppeteer-core), and the
// few questions a test asks the running game (its frames, its --stats line,
// where a node is on the page).
import {spawn, execFileSync} from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
export const site = process.env.SG_WEB_SITE || path.join(root, 'build-web/site');

// Chromium from the setting, else on PATH.
export function chromiumPath() {
  if (process.env.SG_CHROMIUM) return process.env.SG_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch {}
  }
  throw new Error('no Chromium on PATH (install Debian\'s chromium, or set SG_CHROMIUM)');
}

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.listen(0, '127.0.0.1', () => {
      const {port} = s.address();
      s.close(() => resolve(port));
    });
    s.on('error', reject);
  });
}

// Serves the site; returns {url, stop()}.
export async function serve() {
  if (!fs.existsSync(path.join(site, 'index.html'))) throw new Error(`no built page in ${site} (run scripts/web-build.sh)`);
  const port = await freePort();
  const child = spawn('python3', [path.join(root, 'web/serve.py'), site, String(port), '127.0.0.1'],
                      {stdio: ['ignore', 'pipe', 'inherit']});
  await new Promise((resolve, reject) => {
    child.stdout.once('data', resolve);
    child.once('exit', (code) => reject(new Error(`serve.py ended (${code})`)));
  });
  return {url: `http://127.0.0.1:${port}/`, stop: () => child.kill()};
}

export function profileDir() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'sg-web-profile-'));
}

// Chromium as the trial ran it, in a profile folder of the test's.
export async function launch(profile) {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--disable-quic', '--autoplay-policy=user-gesture-required'];
  // Chromium's sandbox refuses to start as root; the project's users are not.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath: chromiumPath(), headless: true, args, userDataDir: profile,
                           protocolTimeout: 120000});
}

// A portrait phone's screen, touch first.
export const viewport = {width: 540, height: 960, deviceScaleFactor: 1, hasTouch: true, isMobile: false};

// Opens the game's page; returns the page with its console lines in page.lines
// ({type, text}) and the uncaught errors in page.errors.
export async function open(browser, url, args = [], options = {}) {
  const page = await browser.newPage();
  await page.setViewport(options.viewport || viewport);
  page.lines = [];
  page.errors = [];
  page.on('console', (m) => page.lines.push({type: m.type(), text: m.text()}));
  page.on('pageerror', (e) => page.errors.push(String(e)));
  const query = args.map((a) => 'arg=' + encodeURIComponent(a)).join('&');
  await page.goto(url + (query ? '?' + query : ''), {waitUntil: 'load'});
  if (options.wait !== false) await waitRunning(page);
  return page;
}

export async function waitRunning(page, timeoutMs = 60000) {
  await page.waitForFunction(() => window.sanguo && window.sanguo.state !== 'loading', {timeout: timeoutMs, polling: 50});
  const state = await page.evaluate(() => window.sanguo.state + ': ' + window.sanguo.message);
  if (!state.startsWith('running')) throw new Error('the page did not start: ' + state);
}

export const frames = (page) => page.evaluate(() => Module._sg_frames());
// Runs frames at once, undrawn (software GL is slow); returns the frame count.
export const fastForward = (page, n) => page.evaluate((k) => Module._sg_fast_forward(k), n);
export const stats = async (page) => JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._sg_stats())));
export const boardItems = (page) => page.evaluate(() => Module._sg_board_items());
// The board's items and the --stats line read at one moment: no frame runs
// between the two.
export const boardAndStats = async (page) => {
  const [items, line] = await page.evaluate(() => [Module._sg_board_items(), Module.UTF8ToString(Module._sg_stats())]);
  return {items, stats: JSON.parse(line)};
};

// The centre of a live node on the page, {x, y} in CSS pixels, or null.
export async function centre(page, nodePath) {
  const text = await page.evaluate((p) => {
    const bytes = new TextEncoder().encode(p + '\0');
    const ptr = Module._malloc(bytes.length);
    Module.HEAPU8.set(bytes, ptr);
    const out = Module.UTF8ToString(Module._sg_node_centre(ptr));
    Module._free(ptr);
    return out;
  }, nodePath);
  if (!text) return null;
  const [x, y] = text.split(' ').map(Number);
  return {x, y};
}

// Fast-forwards until a node is live, on the screen and at rest (pages slide
// in); returns its centre.
export async function waitFor(page, nodePath, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  const size = await page.evaluate(() => ({w: innerWidth, h: innerHeight}));
  let last = null;
  for (;;) {
    const c = await centre(page, nodePath);
    const inside = c && c.x >= 0 && c.y >= 0 && c.x < size.w && c.y < size.h;
    if (inside && last && Math.abs(c.x - last.x) < 0.5 && Math.abs(c.y - last.y) < 0.5) return c;
    last = inside ? c : null;
    if (Date.now() > end) throw new Error(`${nodePath} did not show`);
    await fastForward(page, 10);
  }
}

// A finger's tap on a node, as a player's.
export async function tap(page, nodePath) {
  const c = await waitFor(page, nodePath);
  await page.touchscreen.touchStart(c.x, c.y);
  await fastForward(page, 2);
  await page.touchscreen.touchEnd();
  await fastForward(page, 2);
}

export const kMenuStart = 'Canvas/container/pages/container/Menu/inner/开始游戏';
export const kGameArea = 'Canvas/container/pages/container/Game/area';

// The store's progress: writes under way and finished.
export const storeState = (page) => page.evaluate(() => {
  const s = Module.sgPrefs;
  return {pending: s.pending, written: s.written, failed: s.failed, open: !!s.db};
});
export async function waitStored(page) {
  await page.waitForFunction(() => Module.sgPrefs.pending === 0, {timeout: 20000, polling: 20});
}

// Every record of the page's store, {key: value}.
export const storedRecords = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const req = indexedDB.open('sanguo-dozer', 1);
  req.onupgradeneeded = () => req.result.createObjectStore('prefs');
  req.onerror = () => reject(req.error);
  req.onsuccess = () => {
    const db = req.result, out = {};
    const tx = db.transaction('prefs', 'readonly');
    const c = tx.objectStore('prefs').openCursor();
    c.onsuccess = () => {
      if (c.result) {
        out[c.result.key] = c.result.value;
        c.result.continue();
      }
    };
    tx.oncomplete = () => { db.close(); resolve(out); };
    tx.onerror = () => reject(tx.error);
  };
}));

export const kSaveKey = 'vemo_UserStorage20220304184848';
