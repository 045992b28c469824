// The browser build's page where the browser or the link lets it down, on a
// phone-sized headless Chromium: a first load over a throttled link brings
// the first screen with a bounded number of bytes (the rest of the game
// arriving behind it) from compressed, long-cached files; a browser without
// WebGL 2, one without IndexedDB and one whose IndexedDB refuses to store
// each get a message on the page, and the last two play on; a save that
// cannot be read is never written over. A lost WebGL context pauses with a
// message and comes back at the main menu with the progress kept; the
// controls keep clear of a notch and a home bar. The site passes the
// browser's installability check, plays Level1 offline after one visit, and
// takes a new version at the next start, never in a level. Tilt steering,
// once chosen, follows the phone turned like a wheel.
// Usage: node page_test.js SITE_DIR OUT_DIR
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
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
  const shareThen = await page.evaluate(() => Module.trundloLevels.share);
  console.log(`page: first frame after ${(firstFrameAt / 1000).toFixed(2)} s at 9 Mbit/s, ` +
    `${(bytesAtFirstFrame / 1e6).toFixed(2)} MB on the wire`);
  assert.ok(bytesAtFirstFrame <= FIRST_SCREEN_BYTES,
    `the first screen took ${bytesAtFirstFrame} bytes, more than 3 s of a 9 Mbit/s link`);
  assert.ok(shareThen < 1, 'the levels were still arriving behind the first screen');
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
  // Light text on the navy panel, not the page's default black.
  const colour = await page.evaluate(() => getComputedStyle(document.querySelector('#notice p')).color);
  assert.strictEqual(colour, 'rgb(255, 255, 255)', 'the notice is readable on its panel');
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

// The browser's storage fails to read the save back (a broken database, a
// storage bug): the game plays in memory, says so, and the stored progress
// is still there on the next visit.
async function unreadableSave(browser, url) {
  const visit = async (readFails, start = 'Level1') => {
    const page = await browser.newPage();
    await page.setViewport(phone.PHONE);
    if (readFails) {
      await page.evaluateOnNewDocument(() => {
        IDBIndex.prototype.openKeyCursor = function () { throw new DOMException('read failed', 'UnknownError'); };
      });
    }
    await page.goto(url + '?scene=' + start, { waitUntil: 'load' });
    await phone.waitFor(start, async () => (await scene(page)) === start, 60);
    return page;
  };
  // The save as the browser keeps it, read past the game.
  const stored = () => new Promise((resolve) => {
    const open = indexedDB.open('/save');
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.length) return resolve(null);
      const name = db.objectStoreNames[0];
      const get = db.transaction(name).objectStore(name).get('/save/save.json');
      get.onsuccess = () => resolve(get.result ? new TextDecoder().decode(get.result.contents) : null);
      get.onerror = () => resolve(null);
    };
    open.onerror = () => resolve(null);
  });
  // A first visit stores progress, behind the game's back once the game has
  // nothing left to save (so that closing the page writes nothing over it).
  let page = await visit(false, 'Main Menu');
  await phone.waitFor('a written save', async () => !(await phone.probe(page)).unsaved, 10);
  await page.evaluate(() => new Promise((resolve, reject) => {
    FS.writeFile('/save/save.json', JSON.stringify({ format: 1, entries: [
      { key: 'Level', int: 7 }, { key: 'Cash', int: 4321 }] }));
    FS.syncfs(false, (e) => (e ? reject(e) : resolve()));
  }));
  const before = await page.evaluate(stored);
  assert.ok(before && before.includes('4321'), 'the first visit stored a save: ' + before);
  await page.close();

  page = await visit(true);
  const text = await phone.waitFor('the notice', () => shown(page, 'notice'), 20);
  assert.ok(/could not be read/.test(text) && /without saving/.test(text), 'the page says the game plays in memory: ' + text);
  // A hidden page saves at once: that save must stay in memory.
  const other = await browser.newPage();
  await other.bringToFront();
  await phone.sleep(500);
  await page.bringToFront();
  await other.close();
  await phone.frames(page, 30);
  assert.ok(!(await phone.probe(page)).unsaved, 'the game wrote its save file');
  assert.strictEqual(await page.evaluate(stored), before, 'the stored save was left as it was');
  await page.close();

  page = await visit(false);
  const back = (await phone.probe(page)).store;
  assert.strictEqual(back.Cash, 4321, 'the next visit reads the stored progress: ' + JSON.stringify(back));
  await page.close();
}

// The browser takes the game's WebGL context away and gives it back, as
// WEBGL_lose_context does on purpose: the level pauses with a message, and
// the game comes back at the main menu with what it had saved.
async function lostGraphics(browser, url) {
  const page = await browser.newPage();
  const errors = phone.watchErrors(page);
  await page.setViewport(phone.PHONE);
  await page.goto(url + '?scene=Level1&fixed-time', { waitUntil: 'load' });
  await phone.waitFor('Level1', async () => (await phone.probe(page)).truck, 60);
  await phone.frames(page, 30);
  const before = await phone.probe(page);
  assert.strictEqual(before.timeScale, 1, 'the level runs');
  await page.evaluate(() => {
    // The canvas's context is the game's: asking again gives the same one.
    window.loseContext = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
    window.loseContext.loseContext();
  });
  const text = await phone.waitFor('the message', () => shown(page, 'lost'), 10);
  assert.ok(/progress is saved/.test(text), 'the page says what happened: ' + text);
  await phone.frames(page, 10);
  const paused = await phone.probe(page);
  assert.strictEqual(paused.timeScale, 0, 'the level paused');
  assert.strictEqual(paused.unsaved, false, 'the game saved');
  await page.screenshot({ path: path.join(out, 'web-context-lost.png') });
  await page.evaluate(() => window.loseContext.restoreContext());
  await phone.waitFor('the main menu after the restore', async () => (await scene(page)) === 'Main Menu', 60);
  assert.ok(/scene=Main/.test(page.url()), 'the game started again at the menu: ' + page.url());
  const after = await phone.probe(page);
  assert.strictEqual(after.store.Level, before.store.Level, 'the progress came back');
  assert.strictEqual(await shown(page, 'lost'), null, 'the message went');
  assert.deepStrictEqual(errors.filter((e) => !/CONTEXT_LOST|context lost/i.test(e)), [], 'no errors on the page');
  await page.close();
}

// A phone with a notch on the left and a home bar below (44 and 21 CSS
// pixels, Emulation.setSafeAreaInsetsOverride): every driving control lies
// in the rest of the screen.
async function safeAreas(browser, url) {
  const page = await browser.newPage();
  await page.setViewport(phone.PHONE);
  const cdp = await page.createCDPSession();
  const inset = { left: 44, bottom: 21 };
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { ...inset, top: 0, right: 0 } });
  await page.goto(url + '?scene=Level1&fixed-time', { waitUntil: 'load' });
  await phone.waitFor('Level1', async () => (await phone.probe(page)).truck, 60);
  await phone.frames(page, 240);
  const seen = await page.evaluate(() => Module.trundloPage.state().inset);
  assert.deepStrictEqual(seen, [44, 21, 0, 0], 'the page reads the insets');
  const names = ['Hud/Controls/Driving/Steering Wheel', 'Hud/Controls/Driving/Gear Button',
    'Hud/Controls/Driving/Race Pedal', 'Hud/Controls/Driving/Brake Pedal', 'Hud/Controls/Pause',
    'Hud/Controls/Camera Button'];
  for (const name of names) {
    const p = await phone.pointOf(page, name);
    assert.ok(p, name + ' is on screen');
    const r = p[2] || 0;
    assert.ok(p[0] - r >= inset.left - 1 && p[1] + r <= phone.PHONE.height - inset.bottom + 1,
      `${name} keeps clear of the notch and the home bar: ${JSON.stringify(p)}`);
  }
  await page.screenshot({ path: path.join(out, 'web-safe-area.png') });
  await page.close();
}

// Installable and offline, on a copy of the site served on its own port:
// the first visit leaves a service worker; with the server gone the game
// starts Level1 and drives. A new version (a changed page and worker) that
// arrives mid-level waits; the next start takes it.
async function offlineAndUpdate(browser) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'trundlo-site-'));
  fs.cpSync(site, dir, { recursive: true });
  let server = await phone.serve(dir);
  const port = server.address().port;
  const url = `http://127.0.0.1:${port}/`;
  const page = await browser.newPage();
  try {
    await page.setViewport(phone.PHONE);
    const cdp = await page.createCDPSession();
    await page.goto(url, { waitUntil: 'load' });
    await phone.waitFor('the main menu', async () => (await scene(page)) === 'Main Menu', 60);
    await phone.waitFor('the service worker', () => page.evaluate(() =>
      navigator.serviceWorker.ready.then((r) => !!r.active && !!navigator.serviceWorker.controller)), 30);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepStrictEqual(installabilityErrors, [], 'Chromium finds the site installable');
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepStrictEqual(manifest.errors, [], 'the manifest reads without errors');

    server.close();
    await page.goto(url + '?scene=Level1&fixed-time', { waitUntil: 'load' });
    await phone.waitFor('Level1 offline', async () => (await phone.probe(page)).truck, 60);
    await phone.frames(page, 240);
    const fingers = new phone.Fingers(page, cdp);
    const start = (await phone.probe(page)).truck;
    await fingers.tap(1, await phone.pointOf(page, 'Hud/Controls/Driving/Gear Button'));
    await fingers.press(2, ...await phone.pointOf(page, 'Hud/Controls/Driving/Race Pedal'));
    await phone.frames(page, 120);
    await fingers.lift(2);
    const end = (await phone.probe(page)).truck;
    assert.ok(Math.hypot(end.x - start.x, end.z - start.z) > 2, 'the truck drove offline: ' + JSON.stringify({ start, end }));

    // The next version: another page and another worker at the same address.
    const marker = '<!-- the next version -->';
    const edit = (name, change) => {
      fs.writeFileSync(path.join(dir, name), change(fs.readFileSync(path.join(dir, name), 'utf8')));
      for (const ext of ['.gz', '.br']) fs.rmSync(path.join(dir, name + ext), { force: true });
    };
    edit('index.html', (text) => text.replace('</body>', marker + '\n</body>'));
    edit('sw.js', (text) => text.replace(/^const VERSION = '(\w+)';/m, "const VERSION = '$1-next';"));
    server = await phone.serve(dir, port);
    const frameBefore = (await phone.probe(page)).frame;
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await phone.waitFor('the new version to wait', () => page.evaluate(() =>
      navigator.serviceWorker.getRegistration().then((r) => !!r.waiting)), 30);
    await phone.frames(page, 30);
    const still = await phone.probe(page);
    assert.ok(still.scene === 'Level1' && still.frame > frameBefore, 'the level plays on under the old version');
    assert.ok(!(await page.content()).includes(marker), 'no new page mid-level');
    await page.goto(url, { waitUntil: 'load' });
    await phone.waitFor('the new version', async () => (await page.content()).includes(marker), 30);
    await phone.waitFor('the game of the new version', async () => (await scene(page)) !== null, 60);
  } finally {
    await page.close();
    server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// Tilt steering switched on in the save: the phone held sideways and turned
// like a wheel (DeviceOrientation.setDeviceOrientationOverride) gives the
// steering, straight ahead being the way it was held as the level began.
async function tiltSteering(browser, url) {
  const page = await browser.newPage();
  await page.setViewport(phone.PHONE);
  const cdp = await page.createCDPSession();
  // Sideways and upright, turned clockwise by the given degrees.
  const hold = (degrees) => cdp.send('DeviceOrientation.setDeviceOrientationOverride',
    { alpha: 0, beta: degrees, gamma: -80 });
  await hold(0);
  const level = async () => {
    await page.goto(url + '?scene=Level1&fixed-time', { waitUntil: 'load' });
    return phone.waitFor('Level1', async () => (await phone.probe(page)).truck, 60);
  };
  await level();
  assert.strictEqual((await phone.probe(page)).tilt, null, 'no tilt steering unless chosen');
  await page.evaluate(() => new Promise((resolve, reject) => {
    FS.writeFile('/save/save.json', JSON.stringify({ format: 1, entries: [{ key: 'TiltSteering', int: 1 }] }));
    FS.syncfs(false, (e) => (e ? reject(e) : resolve()));
  }));
  await level();
  // Where the browser asks for the sensor, it asks on a tap: one on the road.
  await new phone.Fingers(page, cdp).tap(1, [phone.PHONE.width / 2, phone.PHONE.height / 3]);
  const steering = async (degrees) => {
    await hold(degrees);
    await phone.frames(page, 3);
    const p = await phone.probe(page);
    assert.ok(Math.abs(p.session.tiltSteer - p.tilt) < 1e-6, 'the game reads the steering the page measured');
    return p.tilt;
  };
  const cases = [[0, 0], [20, 0.58], [-20, -0.58], [60, 1], [-60, -1]];
  for (const [degrees, expected] of cases) {
    const got = await steering(degrees);
    assert.ok(got !== null && Math.abs(got - expected) < 0.05, `turned ${degrees} degrees: steering ${got}, not ${expected}`);
  }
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
    for (const run of [throttledFirstLoad, withoutWebGL2, withoutIndexedDB, refusingIndexedDB, unreadableSave,
      lostGraphics, safeAreas, tiltSteering, offlineAndUpdate, fullscreenButton]) {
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
