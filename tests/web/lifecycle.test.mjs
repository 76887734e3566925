// Sound and the page's life: the audio context starts on the first touch and
// not before; a hidden page saves, then stops its frames and its sound; shown
// again it goes on where it was.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import * as h from './harness.mjs';

let server, browser, page;
before(async () => {
  server = await h.serve();
  browser = await h.launch(h.profileDir());
  page = await h.open(browser, server.url, ['--seed', '9']);
});
after(async () => {
  await browser?.close();
  server?.stop();
});

const audioState = () => page.evaluate(() => {
  const a = Module.sgAudio;
  return a && a.context ? a.context.state : 'none';
});
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

test('the audio context starts on the first touch and not before', async () => {
  await h.waitFor(page, h.kMenuStart);
  await sleep(300);
  assert.equal(await audioState(), 'none', 'no audio context before a touch');
  await h.tap(page, h.kMenuStart);
  await page.waitForFunction(() => Module.sgAudio.context && Module.sgAudio.context.state === 'running',
                             {timeout: 10000});
  // From then on the mixer feeds the device, not the null device.
  const mixed = await page.evaluate(() => new Promise((resolve) => {
    const node = Module.sgAudio.node, old = node.onaudioprocess;
    node.onaudioprocess = (e) => { old(e); node.onaudioprocess = old; resolve(e.outputBuffer.length); };
  }));
  assert.ok(mixed > 0);
});

test('a hidden page saves, then stops frames and sound; shown again it goes on', async () => {
  const area = await h.waitFor(page, h.kGameArea);
  await page.touchscreen.touchStart(area.x, area.y);
  await h.fastForward(page, 60);
  await page.touchscreen.touchEnd();
  const writes = (await h.storeState(page)).written;

  const other = await browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'hidden');
  await h.waitStored(page);
  assert.ok((await h.storeState(page)).written > writes, 'the save was written as the page left');
  const stored = JSON.parse((await h.storedRecords(page))[h.kSaveKey]);
  const hidden = await h.stats(page);
  assert.deepEqual(stored.items, hidden.currencies, 'the save holds the game as it was left');
  const frames = await h.frames(page);
  await sleep(1500);
  assert.equal(await h.frames(page), frames, 'no frame runs while the page is hidden');
  assert.equal(await audioState(), 'suspended', 'no sound while the page is hidden');

  await page.bringToFront();
  await page.waitForFunction((f) => Module._sg_frames() > f, {timeout: 10000}, frames);
  assert.equal(await audioState(), 'running', 'the sound is back');
  const shown = await h.stats(page);
  assert.deepEqual(shown.currencies, hidden.currencies, 'the game goes on where it was');
  // The game runs again: a held finger fires.
  await page.touchscreen.touchStart(area.x, area.y);
  await h.fastForward(page, 60);
  await page.touchscreen.touchEnd();
  assert.ok((await h.stats(page)).coinsFired > shown.coinsFired, 'the game runs again');
  await other.close();
});

test('Escape and the phone\'s back button reach the game\'s key handling, and the page stays', async () => {
  const steps = [
    {name: 'Escape', press: () => page.keyboard.press('Escape')},
    {name: 'the back button', press: () => page.goBack({timeout: 2000}).catch(() => null)},
  ];
  for (const step of steps) {
    const seen = page.lines.length;
    await step.press();
    await h.fastForward(page, 3);
    const lines = page.lines.slice(seen).map((l) => l.text);
    assert.ok(lines.some((t) => t.includes('Back Key GetKeyDown')), `${step.name} is the back key: ${lines}`);
    assert.equal(await page.evaluate(() => window.sanguo.state), 'running', `${step.name} leaves the page where it is`);
  }
});
