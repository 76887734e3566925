// The browser build's figures (run by scripts/web-bench.sh, not a test):
//   the download of a first visit, each file as a web server sends it
//   (gzip, level 6, as nginx and Apache do by default), and what dominates;
//   page load to the first menu frame on localhost, headless Chromium,
//   fresh profiles, the median of five.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import * as h from './harness.mjs';

const files = ['index.html', 'sanguo-dozer.js', 'sanguo-dozer.wasm', 'game.data.js', 'game.data', 'sw.js',
               'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];
let raw = 0, sent = 0;
const rows = [];
for (const f of files) {
  const bytes = fs.readFileSync(path.join(h.site, f));
  const gz = zlib.gzipSync(bytes, {level: 6}).length;
  raw += bytes.length;
  sent += gz;
  rows.push([f, bytes.length, gz]);
}
rows.sort((a, b) => b[2] - a[2]);
const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
console.log('First visit, gzip level 6:');
for (const [f, r, g] of rows) console.log(`  ${f.padEnd(22)} ${mb(r).padStart(10)} -> ${mb(g).padStart(10)}`);
console.log(`  total ${mb(raw)} -> ${mb(sent)}`);

// What the assets are made of, compressed.
const data = fs.readFileSync(path.join(h.site, 'game.data'));
const loader = fs.readFileSync(path.join(h.site, 'game.data.js'), 'utf8');
const list = JSON.parse(loader.match(/loadPackage\((\{"files".*?\})\)/s)[1]).files;
const byFolder = {};
for (const f of list) {
  const folder = f.filename.split('/')[2];
  const gz = zlib.gzipSync(data.subarray(f.start, f.end), {level: 6}).length;
  byFolder[folder] = (byFolder[folder] || 0) + gz;
}
console.log('  game.data by folder (each file compressed alone): ' +
            Object.entries(byFolder).sort((a, b) => b[1] - a[1]).map(([k, v]) => `${k} ${mb(v)}`).join(', '));

const server = await h.serve();
const times = [], parts = [];
for (let i = 0; i < 5; ++i) {
  const browser = await h.launch(h.profileDir());
  const page = await h.open(browser, server.url);
  await page.waitForFunction(() => JSON.parse(Module.UTF8ToString(Module._sg_stats())).firstMenuMs >= 0,
                             {timeout: 30000, polling: 10});
  const s = await h.stats(page);
  const runtime = await page.evaluate(() => window.sanguo.runtimeMs);
  times.push(runtime + s.firstMenuMs);
  parts.push(`${(runtime / 1000).toFixed(2)} + ${(s.firstMenuMs / 1000).toFixed(2)}`);
  await browser.close();
}
server.stop();
times.sort((a, b) => a - b);
console.log(`  (page load to main() + main() to the first menu frame: ${parts.join(", ")})`);
console.log(`Page load to the first menu frame (localhost, headless Chromium, fresh profile): median ${
  (times[2] / 1000).toFixed(2)} s of ${times.map((t) => (t / 1000).toFixed(2)).join(', ')}`);
