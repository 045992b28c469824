// The browser build's page where the browser or the link lets it down, on a
// phone-sized headless Chromium: a first load over a throttled link brings
// the first screen with a bounded number of bytes (the rest of the game
// arriving behind it) from compressed, long-cached files; a browser without
// WebGL 2, one without IndexedDB and one whose IndexedDB refuses to store
// each get a message on the page, and the last two play on.
// Usage: node page_test.js SITE_DIR OUT_DIR
'use strict';
const assert = require('assert');
const path = require('path');
const phone = require('./phone');

const [site, out] = process.argv.slice(2).map((p) => path.resolve(p));

// The first screen within 3 s on a 9 Mbit/s link: the bytes it may take.
const FIRST_SCREEN_BYTES = 3 * phone.LINK_BYTES_PER_S;

const scene = async (page) => {
  const p = await phone.probe(page);
  return p && p.scene;
};
const shown = (page, id) => page.evaluate((i) => {
  const e = document.getElementById(i);
  return e && !e.hidden && getComputedStyle(e).display !== 'none' ? e.textContent : null;
}, id);

async function throttledFirstLoad(browser, url) {
  const { page, cdp } = await phone.throttledPage(browser);
  const responses = new Map();
  let bytes = 0, firstFrameAt = null, bytesAtFirstFrame = null;
  cdp.on('Network.responseReceived', (e) => responses.set(e.requestId, e.response));
  cdp.on('Network.loadingFinished', (e) => { if (firstFrameAt === null) bytes += e.encodedDataLength; });
  const t0 = Date.now();
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  await phone.waitFor('the first frame', async () => {
    const p = await phone.probe(page);
    return p && p.frame >= 1;
  }, 60);
  firstFrameAt = Date.now() - t0;
  bytesAtFirstFrame = bytes;
  const shareThen = await page.evaluate(() => Module.trundloContent.share);
  console.log(`page: first frame after ${(firstFrameAt / 1000).toFixed(2)} s at 9 Mbit/s, ` +
    `${(bytesAtFirstFrame / 1e6).toFixed(2)} MB on the wire`);
  assert.ok(bytesAtFirstFrame <= FIRST_SCREEN_BYTES,
    `the first screen took ${bytesAtFirstFrame} bytes, more than 3 s of a 9 Mbit/s link`);
  assert.ok(shareThen < 1, 'the rest of the game was still arriving behind the first screen');
  await phone.sleep(1500);
  await page.screenshot({ path: path.join(out, 'web-throttled-splash.png') });
  // The splash ends once the rest is in.
  await phone.waitFor('the main menu after the download', async () => (await scene(page)) === 'Main Menu', 120);
  console.log(`page: main menu after ${((Date.now() - t0) / 1000).toFixed(2)} s at 9 Mbit/s`);
  await page.screenshot({ path: path.join(out, 'web-throttled-menu.png') });
  const files = [...responses.values()].filter((r) => /\.(js|wasm|data)$/.test(new URL(r.url).pathname));
  assert.ok(files.length >= 5, 'the module, its loader and both packages: ' + files.map((r) => r.url));
  for (const r of files) {
    const name = new URL(r.url).pathname;
    const h = Object.fromEntries(Object.entries(r.headers).map(([k, v]) => [k.toLowerCase(), v]));
    assert.ok(/^(br|gzip)$/.test(h['content-encoding'] || ''), `${name} came compressed: ${h['content-encoding']}`);
    assert.ok(/immutable/.test(h['cache-control'] || '') && /\.[0-9a-f]{12}\./.test(name),
      `${name} is hashed and cached for long: ${h['cache-control']}`);
  }
  assert.strictEqual(files.find((r) => r.url.endsWith('.wasm')).mimeType, 'application/wasm');
  await page.close();
}

async function withoutWebGL2(browser, url) {
  const page = await browser.newPage();
  await page.setViewport(phone.PHONE);
  await page.evaluateOnNewDocument(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
      return type === 'webgl2' ? null : getContext.call(this, type, ...rest);
    };
  });
  await page.goto(url, { waitUntil: 'load' });
  const text = await phone.waitFor('the message', () => shown(page, 'fatal'), 10);
  assert.ok(/WebGL 2/.test(text), 'the page says what is missing: ' + text);
  await page.screenshot({ path: path.join(out, 'web-no-webgl2.png') });
  await page.close();
}

async function withoutIndexedDB(browser, url) {
  const page = await browser.newPage();
  const errors = phone.watchErrors(page);
  await page.setViewport(phone.PHONE);
  await page.evaluateOnNewDocument(() => Object.defineProperty(window, 'indexedDB', { value: undefined }));
  await page.goto(url, { waitUntil: 'load' });
  const text = await phone.waitFor('the notice', () => shown(page, 'notice'), 30);
  assert.ok(/save/.test(text), 'the page says the game cannot save: ' + text);
  await phone.waitFor('the main menu', async () => (await scene(page)) === 'Main Menu', 60);
  await page.screenshot({ path: path.join(out, 'web-no-indexeddb.png') });
  assert.deepStrictEqual(errors, [], 'no errors on the page');
  await page.close();
}

async function refusingIndexedDB(browser, url) {
  const page = await browser.newPage();
  await page.setViewport(phone.PHONE);
  await page.evaluateOnNewDocument(() => {
    IDBObjectStore.prototype.put = function () { throw new DOMException('storage is full', 'QuotaExceededError'); };
  });
  await page.goto(url, { waitUntil: 'load' });
  const fingers = new phone.Fingers(page, await page.createCDPSession());
  await phone.waitFor('the main menu', async () => (await scene(page)) === 'Main Menu', 60);
  assert.strictEqual(await shown(page, 'notice'), null, 'nothing to say before the first save');
  // A hidden page saves at once.
  await fingers.tap(1, await phone.pointOf(page, 'Hud/playButton'));
  await phone.waitFor('the level selection', async () => (await scene(page)) === 'Level Selection', 20);
  const other = await browser.newPage();
  await other.bringToFront();
  await phone.sleep(300);
  await page.bringToFront();
  await other.close();
  const text = await phone.waitFor('the notice', () => shown(page, 'notice'), 10);
  assert.ok(/refused/.test(text), 'the page says the progress is not kept: ' + text);
  assert.strictEqual(await scene(page), 'Level Selection', 'the game plays on');
  await page.close();
}

async function fullscreenButton(browser, url) {
  const page = await browser.newPage();
  await page.setViewport(phone.PHONE);
  await page.goto(url, { waitUntil: 'load' });
  await phone.waitFor('the game', async () => (await scene(page)) !== null, 60);
  const button = await phone.waitFor('the full-screen button', () => page.evaluate(() => {
    const b = document.getElementById('fullscreen');
    if (b.hidden) return null;
    const r = b.getBoundingClientRect();
    return [r.x + r.width / 2, r.y + r.height / 2];
  }), 10);
  await page.touchscreen.tap(...button);
  await phone.waitFor('full screen', () => page.evaluate(() => !!document.fullscreenElement), 5);
  await phone.waitFor('the button to go in full screen',
    () => page.evaluate(() => document.getElementById('fullscreen').hidden), 5);
  await page.evaluate(() => document.exitFullscreen());
  await phone.waitFor('the button to ask again', () => page.evaluate(() => !document.getElementById('fullscreen').hidden), 5);
  await page.close();
}

async function main() {
  const server = await phone.serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await phone.launch();
  const failures = [];
  try {
    for (const run of [throttledFirstLoad, withoutWebGL2, withoutIndexedDB, refusingIndexedDB, fullscreenButton]) {
      try {
        await run(browser, url);
        console.log('page: ' + run.name + ' passed');
      } catch (e) {
        failures.push(run.name + ': ' + e.message);
      }
    }
  } finally {
    await phone.close(browser);
    server.close();
  }
  if (failures.length) {
    console.error('page: FAILED: ' + failures.join('; '));
    process.exit(1);
  }
  console.log('page: passed');
}

main();
