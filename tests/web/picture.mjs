// The same seeded moment of the game in the browser and on the desktop: the
// attract-mode player on seed 7, frame 330, at 640 x 1136. The desktop's
// picture comes from the game's own --screenshot in a window on a private X
// server (xvfb-run); the browser's from the page held at that frame and drawn.
// compare() measures how far apart two pictures are, in the browser.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import * as h from './harness.mjs';

export const kSeed = 7, kFrame = 330, kWidth = 640, kHeight = 1136;

export function desktopPicture(game, file) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'sg-desktop-'));
  execFileSync('xvfb-run', ['-a', '-s', '-screen 0 1280x1400x24', game, '--size', `${kWidth}x${kHeight}`,
                            '--seed', String(kSeed), '--frames', String(kFrame), '--autoplay',
                            '--data-dir', data, '--screenshot', file], {stdio: 'ignore'});
  fs.rmSync(data, {recursive: true, force: true});
}

export async function browserPicture(browser, url, file) {
  const page = await h.open(browser, url, ['--seed', String(kSeed), '--autoplay'],
                            {viewport: {width: kWidth, height: kHeight, deviceScaleFactor: 1, hasTouch: true}});
  await page.evaluate(() => Module._sg_hold(1));
  await h.fastForward(page, kFrame - await h.frames(page));
  if (await h.frames(page) !== kFrame) throw new Error('the page ran past the moment');
  await page.evaluate(() => Module._sg_draw());
  await page.screenshot({path: file});
  await page.close();
}

// Mean absolute difference of two same-sized pictures, in levels of 255:
// pixel by pixel, and of their 32 x 32 pixel block averages (what stays when
// small things, such as coins in flight, sit a little apart); the share of
// pixels more than 64 levels apart.
export async function compare(browser, fileA, fileB) {
  const page = await browser.newPage();
  const urls = [fileA, fileB].map((f) => 'data:image/png;base64,' + fs.readFileSync(f).toString('base64'));
  const result = await page.evaluate(async (a, b) => {
    const pixels = async (u) => {
      const img = await createImageBitmap(await (await fetch(u)).blob());
      const c = new OffscreenCanvas(img.width, img.height);
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return {w: img.width, h: img.height, d: g.getImageData(0, 0, img.width, img.height).data};
    };
    const A = await pixels(a), B = await pixels(b);
    if (A.w !== B.w || A.h !== B.h) return {error: `sizes differ: ${A.w}x${A.h}, ${B.w}x${B.h}`};
    let sum = 0, far = 0;
    const bs = 32, bw = Math.ceil(A.w / bs), bh = Math.ceil(A.h / bs);
    const blocks = new Float64Array(bw * bh * 6), counts = new Float64Array(bw * bh);
    for (let y = 0; y < A.h; ++y)
      for (let x = 0; x < A.w; ++x) {
        const i = (y * A.w + x) * 4, k = Math.floor(y / bs) * bw + Math.floor(x / bs);
        let most = 0;
        for (let c = 0; c < 3; ++c) {
          const d = Math.abs(A.d[i + c] - B.d[i + c]);
          sum += d;
          most = Math.max(most, d);
          blocks[k * 6 + c] += A.d[i + c];
          blocks[k * 6 + 3 + c] += B.d[i + c];
        }
        if (most > 64) ++far;
        counts[k] += 1;
      }
    let blockSum = 0;
    for (let k = 0; k < bw * bh; ++k)
      for (let c = 0; c < 3; ++c) blockSum += Math.abs(blocks[k * 6 + c] - blocks[k * 6 + 3 + c]) / counts[k];
    return {pixel: sum / (A.w * A.h * 3), block: blockSum / (bw * bh * 3), far: far / (A.w * A.h)};
  }, ...urls);
  await page.close();
  if (result.error) throw new Error(result.error);
  return result;
}
