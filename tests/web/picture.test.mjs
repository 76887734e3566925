// The browser's picture of a seeded moment against the desktop's of the same
// moment (picture.mjs): the same scene. Physics runs on different C libraries
// in the two builds (their sine and cosine differ in the last bit), so the
// heap's coins lie a little apart; the screens, the board, the roles and the
// bars agree. Needs the desktop game (SG_NATIVE_BUILD) and xvfb-run.
// SG_WEB_PICTURE_OUT=FILE keeps the browser's picture (docs/screenshots/game_browser.png).
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import * as h from './harness.mjs';
import * as p from './picture.mjs';

const game = path.join(process.env.SG_NATIVE_BUILD || path.join(h.root, 'build'), 'sanguo-dozer');
let hasXvfb = true;
try { execFileSync('sh', ['-c', 'command -v xvfb-run'], {stdio: 'ignore'}); } catch { hasXvfb = false; }
const missing = !fs.existsSync(game) ? `no desktop game at ${game}` : !hasXvfb ? 'no xvfb-run' : '';

let server, browser;
before(async () => {
  server = await h.serve();
  browser = await h.launch(h.profileDir());
});
after(async () => {
  await browser?.close();
  server?.stop();
});

test('the browser shows the same seeded moment as the desktop', {skip: missing || false}, async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'sg-pictures-'));
  const desktop = path.join(dir, 'desktop.png'), web = path.join(dir, 'browser.png');
  p.desktopPicture(game, desktop);
  await p.browserPicture(browser, server.url, web);
  if (process.env.SG_WEB_PICTURE_OUT) fs.copyFileSync(web, process.env.SG_WEB_PICTURE_OUT);
  const same = await p.compare(browser, web, desktop);
  // Another screen of the game, for scale: the menu against the board.
  const menu = path.join(h.root, 'docs/screenshots/menu.png');
  const other = fs.existsSync(menu) ? await p.compare(browser, menu, desktop) : null;
  console.log(`browser vs desktop: ${JSON.stringify(same)}; menu vs board: ${JSON.stringify(other)}`);
  assert.ok(same.block < 25, `block averages within 25 levels (${same.block.toFixed(1)})`);
  assert.ok(same.far < 0.35, `most pixels agree (${(100 * same.far).toFixed(1)} % far apart)`);
  if (other) assert.ok(other.block > 2 * same.block, 'a different screen is much further apart');
});
