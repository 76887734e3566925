// The save in the browser's storage: a reload restores the board and the
// currencies; a browser killed right after coins were credited restores the
// last completed write; a damaged stored save is kept aside, reported as on
// the desktop, and the game starts fresh.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import * as h from './harness.mjs';

let server;
before(async () => { server = await h.serve(); });
after(() => server?.stop());

// Starts a game and fires coins for a while, then lets the board settle.
async function play(page) {
  await h.tap(page, h.kMenuStart);
  const area = await h.waitFor(page, h.kGameArea);
  await page.touchscreen.touchStart(area.x, area.y);
  await h.fastForward(page, 150);
  await page.touchscreen.touchEnd();
  await h.fastForward(page, 30);
}

// The currencies of the stored save record.
async function storedCurrencies(page) {
  const records = await h.storedRecords(page);
  return JSON.parse(records[h.kSaveKey]).items;
}

// The prizes a saved board layout keeps beyond the front edge, below the deck,
// while they wait to be presented: at (0, -3, -7.5), each kind's entries six
// numbers (position and turn, times 10000).
function waitingPrizes(layout) {
  let n = 0;
  for (const values of Object.values(layout || {}))
    for (let i = 0; i + 5 < values.length; i += 6)
      if (values[i] === 0 && values[i + 1] === -30000 && values[i + 2] === -75000) ++n;
  return n;
}

test('a reload restores the board and the currencies', async () => {
  const browser = await h.launch(h.profileDir());
  try {
    const page = await h.open(browser, server.url, ['--seed', '3']);
    await play(page);
    // A reload as the game goes: what the page saves as it goes away is what
    // the next one starts with.
    const frameBefore = await h.frames(page);
    await page.reload({waitUntil: 'load'});
    await h.waitRunning(page);
    const saved = JSON.parse((await h.storedRecords(page))[h.kSaveKey]);
    assert.deepEqual((await h.stats(page)).currencies, saved.items);
    assert.ok(frameBefore > 100);

    // The same from a hidden page (its frames stopped), where the board can be
    // counted as it was saved.
    await play(page);
    const other = await browser.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.visibilityState === 'hidden');
    await h.waitStored(page);
    const shown = (await h.stats(page)).currencies;
    const items = await h.boardItems(page);
    const waiting = waitingPrizes(JSON.parse((await h.storedRecords(page))[h.kSaveKey])._items);
    await page.reload({waitUntil: 'load'});
    await page.bringToFront();
    await h.waitRunning(page);
    assert.deepEqual((await h.stats(page)).currencies, shown, 'the currencies as they were');
    await h.tap(page, h.kMenuStart);
    await h.waitFor(page, h.kGameArea);
    // The restored board plays on while the page comes up: what it has pushed
    // over the edge since then is counted as collected (coins) or as prizes,
    // what it has pushed off a side as lost. The prizes it collects first are
    // those that were waiting to be presented, kept in the save beyond the edge:
    // they were not on the board.
    const {items: restored, stats: since} = await h.boardAndStats(page);
    const prizes = Object.values(since.prizes).reduce((sum, n) => sum + n, 0);
    assert.equal(restored + since.coinsCollected + since.itemsLost + prizes - waiting, items,
                 `the board holds the items it held (${waiting} waiting; ${JSON.stringify(since)})`);
  } finally {
    await browser.close();
  }
});

test('a browser killed right after coins were credited restores the last completed write', async () => {
  const profile = h.profileDir();
  let browser = await h.launch(profile);
  let expected;
  try {
    const page = await h.open(browser, server.url, ['--seed', '4']);
    await play(page);
    // Coins are still being collected and credited. The page's own frames are
    // held, so that only the frames run here change the game: run until a
    // credit, then one more frame for its write (the save is written in the
    // frame after a change), wait for it to complete, and kill at once.
    await page.evaluate(() => Module._sg_hold(1));
    const credited = (await h.stats(page)).currencies['金币'];
    for (let i = 0; i < 300 && (await h.stats(page)).currencies['金币'] === credited; ++i) await h.fastForward(page, 1);
    for (let i = 0; i < 20; ++i) {
      await h.fastForward(page, 1);
      await h.waitStored(page);
      expected = (await h.stats(page)).currencies;
      if (JSON.stringify(await storedCurrencies(page)) === JSON.stringify(expected)) break;
    }
    assert.notEqual(expected['金币'], credited, 'a coin was credited');
    assert.deepEqual(await storedCurrencies(page), expected, 'the last write holds what the game shows');
  } finally {
    browser.process().kill('SIGKILL');
    await new Promise((r) => browser.process().once('exit', r));
  }
  browser = await h.launch(profile);
  try {
    const page = await h.open(browser, server.url, ['--seed', '4']);
    assert.deepEqual((await h.stats(page)).currencies, expected);
  } finally {
    await browser.close();
  }
});

// Damage done to the stored save between two visits, and what the game must say.
const damages = [
  {name: 'a save record that is not JSON', value: '{"items": {"金币": 5', kept: h.kSaveKey + '.broken',
   messages: ['update 失败，损坏的格式', '损坏的存档已另存为 ' + h.kSaveKey + '.broken']},
  {name: 'a record that is not text at all', value: 12345, kept: h.kSaveKey + '.broken-',
   messages: ['存档数据库已损坏，已另存为 ' + h.kSaveKey + '.broken-']},
];
for (const damage of damages) {
  test(`${damage.name} is kept aside and the game starts fresh with a message`, async () => {
    const browser = await h.launch(h.profileDir());
    try {
      let page = await h.open(browser, server.url, ['--seed', '5']);
      await play(page);
      const fresh = await h.storedRecords(page);
      await page.close();  // the page saves as it goes
      // Any page of the site reaches its store; this one runs no game.
      page = await browser.newPage();
      await page.goto(server.url + 'manifest.webmanifest');
      await page.evaluate((key, value) => new Promise((resolve, reject) => {
        const req = indexedDB.open('sanguo-dozer', 1);
        req.onsuccess = () => {
          const tx = req.result.transaction('prefs', 'readwrite');
          tx.objectStore('prefs').put(value, key);
          tx.oncomplete = () => { req.result.close(); resolve(); };
          tx.onerror = () => reject(tx.error);
        };
        req.onerror = () => reject(req.error);
      }), h.kSaveKey, damage.value);
      await page.close();

      page = await h.open(browser, server.url, ['--seed', '5']);
      const log = page.lines.map((l) => l.text).join('\n');
      for (const m of damage.messages) assert.ok(log.includes(m), `the console says "${m}":\n${log}`);
      assert.ok(page.lines.some((l) => l.type === 'error' && l.text.includes(damage.messages[0])), 'as an error');
      assert.deepEqual(page.errors, []);
      // A fresh game: the starting currencies, the menu.
      const s = await h.stats(page);
      assert.ok(s.currencies['金币'] > 0 && s.currencies['积分'] === 0, JSON.stringify(s.currencies));
      await h.waitFor(page, h.kMenuStart);
      // The damaged record is kept under a new name.
      const records = await h.storedRecords(page);
      const kept = Object.keys(records).filter((k) => k.startsWith(damage.kept));
      assert.equal(kept.length, 1, `kept as ${damage.kept}…: ${Object.keys(records)}`);
      assert.deepEqual(records[kept[0]], damage.value);
      assert.ok(fresh[h.kSaveKey], 'there was a save to damage');
    } finally {
      await browser.close();
    }
  });
}
