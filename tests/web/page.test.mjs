// The page around the game: installable (manifest, icons), playable offline
// after one visit (service worker), letterboxed on a wide screen, and a clear
// message where the browser has no WebGL 2.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import puppeteer from 'puppeteer-core';
import * as h from './harness.mjs';

let server;
before(async () => { server = await h.serve(); });
after(() => server?.stop());

test('after one visit the game starts offline, and it can be added to the home screen', async () => {
  const browser = await h.launch(h.profileDir());
  try {
    const page = await h.open(browser, server.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    // Every file of the page is in the offline copy.
    const cached = await page.evaluate(async () => {
      const names = await caches.keys();
      const cache = await caches.open(names.find((n) => n.startsWith('sanguo-dozer-')));
      return (await cache.keys()).map((r) => new URL(r.url).pathname);
    });
    for (const f of ['/', '/index.html', '/sanguo-dozer.js', '/sanguo-dozer.wasm', '/game.data', '/game.data.js',
                     '/manifest.webmanifest', '/icon-192.png', '/icon-512.png'])
      assert.ok(cached.includes(f), `${f} is kept offline`);
    // The manifest: a portrait app with its icons.
    const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
    assert.equal(manifest.name, '三国推币机');
    assert.equal(manifest.orientation, 'portrait');
    const sizes = await page.evaluate(async (icons) => Promise.all(icons.map(async (i) => {
      const b = await createImageBitmap(await (await fetch(i.src)).blob());
      return `${b.width}x${b.height}` === i.sizes;
    })), manifest.icons);
    assert.ok(sizes.every(Boolean), 'each icon has the size the manifest gives');

    // No network: the page, the engine and the assets all come from the copy.
    server.stop();
    await page.close();
    const offline = await h.open(browser, server.url, ['--seed', '2']);
    await h.waitFor(offline, h.kMenuStart);
    assert.deepEqual(offline.errors, []);
  } finally {
    await browser.close();
    server = await h.serve();
  }
});

test('a wide screen gets the game in portrait between bars, never stretched; a turn resizes it', async () => {
  const browser = await h.launch(h.profileDir());
  try {
    const page = await h.open(browser, server.url, [], {viewport: {width: 1280, height: 720, deviceScaleFactor: 2}});
    await h.fastForward(page, 2);
    const box = await page.evaluate(() => {
      const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
      return {left: r.left, width: r.width, height: r.height, w: c.width, h: c.height};
    });
    assert.equal(box.height, 720);
    assert.equal(box.width, Math.floor(720 * 640 / 1136));
    assert.equal(Math.round(box.left), Math.round((1280 - box.width) / 2), 'centred');
    // The drawing buffer is the canvas's size at the device's pixel ratio.
    assert.deepEqual([box.w, box.h], [box.width * 2, 1440]);
    // The phone turns to portrait (or its bars hide): the canvas follows at once.
    await page.setViewport({width: 540, height: 960, deviceScaleFactor: 2});
    // The page lays the canvas out on its resize event; the next frame sizes its pixels.
    await page.waitForFunction(() => document.getElementById('canvas').clientWidth === 540, {timeout: 10000});
    await h.fastForward(page, 1);
    const turned = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return [c.clientWidth, c.clientHeight, c.width, c.height];
    });
    assert.deepEqual(turned, [540, 960, 1080, 1920]);
  } finally {
    await browser.close();
  }
});

test('a browser without WebGL 2 gets a clear message instead of the game', async () => {
  const args = ['--disable-webgl2', '--no-first-run', '--disable-background-networking', '--disable-component-update'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: h.chromiumPath(), headless: true, args,
                                          userDataDir: h.profileDir()});
  try {
    const page = await h.open(browser, server.url, [], {wait: false});
    await page.waitForFunction(() => window.sanguo.state === 'failed', {timeout: 20000});
    const text = await page.evaluate(() => document.getElementById('failure').innerText);
    assert.match(text, /不支持 WebGL 2/);
  } finally {
    await browser.close();
  }
});
