// The page as a player first meets it: it loads with a clean console, shows
// its loading state, then the menu; a tap starts a game, a finger held on the
// board fires coins (the coin counter falls, coins land on the board), the
// pushed coins are collected and the counter rises again.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import * as h from './harness.mjs';

let server, browser, page;
before(async () => {
  server = await h.serve();
  browser = await h.launch(h.profileDir());
});
after(async () => {
  await browser?.close();
  server?.stop();
});

test('the page loads with its loading state, then the menu, and no error', async () => {
  page = await h.open(browser, server.url, ['--seed', '7'], {wait: false});
  // Before the engine's first frame the page shows its own loading state.
  const loading = await page.evaluate(() => ({
    state: window.sanguo.state,
    shown: getComputedStyle(document.getElementById('loading')).display !== 'none',
  }));
  if (loading.state === 'loading') assert.ok(loading.shown, 'the loading state is on the screen while loading');
  await h.waitRunning(page);
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('loading')).display), 'none');
  await h.waitFor(page, h.kMenuStart);
  const errors = page.lines.filter((l) => l.type === 'error').map((l) => l.text);
  assert.deepEqual(errors, [], 'no error in the console');
  assert.deepEqual(page.errors, [], 'no uncaught error');
  // The canvas fills the portrait screen at the device's pixels.
  const size = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return {w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight};
  });
  assert.deepEqual(size, {w: 540, h: 960, cssW: 540, cssH: 960});
});

test('a held touch on the board fires coins, and collected coins raise the counter', async () => {
  await h.tap(page, h.kMenuStart);
  const area = await h.waitFor(page, h.kGameArea);
  await h.fastForward(page, 60);  // the page slides in
  const start = await h.stats(page);
  const coins0 = start.currencies['金币'];
  const items0 = await h.boardItems(page);
  assert.ok(items0 > 0, 'the board holds its starting heap');

  // The finger stays down; the counter is read every ten frames.
  await page.touchscreen.touchStart(area.x, area.y);
  let low = coins0, now = start;
  for (let i = 0; i < 24; ++i) {
    await h.fastForward(page, 10);
    now = await h.stats(page);
    low = Math.min(low, now.currencies['金币']);
  }
  assert.ok(now.coinsFired - start.coinsFired >= 5, `coins fired while the finger is held (${now.coinsFired})`);
  assert.ok(low < coins0, `the coin counter falls as coins are fired (${coins0} to ${low})`);
  await page.touchscreen.touchEnd();
  // The pusher shoves the heap over the front edge.
  for (let i = 0; i < 20 && !(now.coinsCollected > start.coinsCollected && now.currencies['金币'] > low); ++i) {
    await h.fastForward(page, 60);
    now = await h.stats(page);
  }
  assert.ok(now.coinsCollected > start.coinsCollected, 'pushed coins are collected');
  assert.ok(now.currencies['金币'] > low, `and the counter rises (${low} to ${now.currencies['金币']})`);
});

test('a second finger neither fires nor breaks the first finger\'s held press', async () => {
  // A fresh player in a context of its own, straight onto the board.
  const context = await browser.createBrowserContext();
  try {
    const fresh = await h.open(context, server.url, ['--seed', '11']);
    await h.tap(fresh, h.kMenuStart);
    const area = await h.waitFor(fresh, h.kGameArea);
    const first = await fresh.touchscreen.touchStart(area.x, area.y);
    await h.fastForward(fresh, 60);
    const before = (await h.stats(fresh)).coinsFired;
    assert.ok(before > 0, 'the first finger fires');
    const second = await fresh.touchscreen.touchStart(area.x + 60, area.y + 40);
    await h.fastForward(fresh, 10);
    await second.end();
    await h.fastForward(fresh, 60);
    const after = (await h.stats(fresh)).coinsFired;
    await first.end();
    assert.ok(after - before >= 3, `the first finger still fires after the second lifts (${before} to ${after})`);
    // Released: firing stops.
    await h.fastForward(fresh, 30);
    const stopped = (await h.stats(fresh)).coinsFired;
    await h.fastForward(fresh, 60);
    assert.equal((await h.stats(fresh)).coinsFired, stopped, 'lifting the first finger stops the firing');
  } finally {
    await context.close();
  }
});
